/*
 * Makes small SQLite files and reads them back through the plain sqlite3 library, not the
 * program's own connection class. A test builds a ScratchDb from a script, works on the file at
 * path(), then asks readWithSqlite what is there. The rows start with marked = 0, so the count of
 * marked rows tells how much of a test's update reached the file.
 */
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sqlite3.h>

QString ScratchDb::kilobyteRows(int pageSize) {
    return QStringLiteral("PRAGMA page_size = %1; ").arg(pageSize) +
           QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                          "FROM n WHERE i < 400) INSERT INTO t SELECT i, "
                          "hex(randomblob(500)), 0 FROM n;");
}

const QString ScratchDb::kLargeTable =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                   "INSERT INTO t SELECT i, hex(randomblob(1000)), 0 FROM n;");

ScratchDb::ScratchDb(const QString& script) {
    sqlite3* db = nullptr;
    sqlite3_open(path().toUtf8().constData(), &db);
    char* err = nullptr;
    // A failing script marks the test as failed but does not stop it, and statements before the
    // failing one may have taken effect.
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << "scratch script failed: " << (err ? err : "");
        sqlite3_free(err);
    }
    sqlite3_close(db);
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Found readWithSqlite(const QString& path) {
    Found found;
    sqlite3* db = nullptr;
    // Read-only opening does not create a missing file, which leaves marked at -1.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            found.integrity =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM t WHERE marked", -1, &stmt, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            found.marked = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // sqlite3_open_v2 usually hands back a handle even when it fails, so the close stands outside
    // the success branch.
    sqlite3_close(db);
    return found;
}

QStringList logsSetAside(const QString& path) {
    QStringList found;
    const QDir folder = QFileInfo(path).absoluteDir();
    for (const QString& name :
         folder.entryList({QStringLiteral("团队数据库（保留的日志 *）.vnd-wal")}, QDir::Files))
        found << folder.filePath(name);
    return found;
}
