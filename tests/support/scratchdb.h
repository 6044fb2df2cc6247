#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away SQLite file made from a script, for tests that need a few tables of their own.
class ScratchDb {
public:
    explicit ScratchDb(const QString& script);
    QString path() const { return m_dir.filePath(QStringLiteral("scratch.db")); }

private:
    QTemporaryDir m_dir;
};
