#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away SQLite file made from a script, for tests that need a few tables of their own.
class ScratchDb {
public:
    explicit ScratchDb(const QString& script);
    // A table t (id, v, marked) of 4000 rows of 2 KB: several times SQLite's default page cache.
    static const QString kLargeTable;
    QString path() const { return m_dir.filePath(QStringLiteral("scratch.db")); }

private:
    QTemporaryDir m_dir;
};
