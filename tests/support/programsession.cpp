#include "support/programsession.h"

#include "platform/db/filewatch.h"

#include <cstdlib>
#include <sqlite3.h>

namespace {

// The open handle after `sql` ran, or null.
sqlite3* run(const QString& path, const QString& sql) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                        file_watch::vfsName()) == SQLITE_OK &&
        sqlite3_exec(db, ("PRAGMA journal_mode=WAL; " + sql).toUtf8().constData(), nullptr, nullptr,
                     nullptr) == SQLITE_OK)
        return db;
    sqlite3_close(db);
    return nullptr;
}

} // namespace

bool programSession(const QString& path, const QString& sql) {
    sqlite3* db = run(path, sql);
    return db && sqlite3_close(db) == SQLITE_OK;
}

void programSessionKilled(const QString& path, const QString& sql) {
    std::_Exit(run(path, sql) ? 0 : 1);
}
