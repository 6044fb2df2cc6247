#include "support/scratchdb.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

const QString ScratchDb::kLargeTable =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4000) "
                   "INSERT INTO t SELECT i, hex(randomblob(1000)), 0 FROM n;");

ScratchDb::ScratchDb(const QString& script) {
    sqlite3* db = nullptr;
    sqlite3_open(path().toUtf8().constData(), &db);
    char* err = nullptr;
    if (sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << "scratch script failed: " << (err ? err : "");
        sqlite3_free(err);
    }
    sqlite3_close(db);
}
