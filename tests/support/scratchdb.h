#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A throw-away SQLite file made from a script, for tests that need a few tables of their own.
class ScratchDb {
public:
    explicit ScratchDb(const QString& script);
    // A table t (id, v, marked) of 4000 rows of 2 KB: several times SQLite's default page cache.
    static const QString kLargeTable;
    // A table t (id, v, marked) of 400 rows of a kilobyte, `pageSize` bytes a page: some hundred
    // pages.
    static QString kilobyteRows(int pageSize = 4096);
    QString path() const { return m_dir.filePath(QStringLiteral("scratch.db")); }

private:
    QTemporaryDir m_dir;
};

// The bytes of the file at `path`; empty when it cannot be read.
QByteArray bytesOf(const QString& path);

// What the sqlite3 library alone, as another program, reads of a scratch database at `path` and its
// log: its integrity check and how many rows of t are marked (-1 when it cannot tell).
struct Found {
    QString integrity;
    long long marked = -1;
};
Found readWithSqlite(const QString& path);

// The logs set aside beside the database at `path` (full paths).
QStringList logsSetAside(const QString& path);
