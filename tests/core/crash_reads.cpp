#include "crash_reads.h"

#include <QFile>
#include <QUrl>
#include <algorithm>

namespace crash {

PlainDb openPlain(const QString& path, int flags) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
    // SQLite usually hands out a handle even when the open fails, so it is owned before the result
    // is tested and gets closed either way.
    PlainDb db(raw);
    if (rc != SQLITE_OK)
        return nullptr;
    sqlite3_busy_timeout(raw, 10'000);
    return db;
}

PlainStmt prepared(sqlite3* db, const char* sql) {
    sqlite3_stmt* stmt = nullptr;
    // A failed prepare leaves the statement null; callers test for that and take the reason from
    // the connection.
    sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    return PlainStmt(stmt);
}

namespace {

// Whether SQLite's error of `db` tells that its file is damaged or no database (or lacks the
// probe table): a finding of the read, not a failure to read.
bool tellsDamage(sqlite3* db) {
    // The low byte is the primary code: SQLITE_CORRUPT_INDEX, 779, gives 11, SQLITE_CORRUPT.
    const int primary = sqlite3_extended_errcode(db) & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_ERROR;
}

} // namespace

std::string damageOf(sqlite3* db, const char* check, std::string* unread) {
    const PlainStmt checked = prepared(db, (std::string("PRAGMA ") + check).c_str());
    std::string said;
    while (checked && sqlite3_step(checked.get()) == SQLITE_ROW && said.size() < 300)
        said += (said.empty() ? "" : "; ") +
                std::string(reinterpret_cast<const char*>(sqlite3_column_text(checked.get(), 0)));
    std::replace(said.begin(), said.end(), '\n', ' ');
    if (said == "ok")
        return {};
    if (!said.empty())
        return said.substr(0, 300);
    if (unread && !tellsDamage(db)) {
        *unread = sqlite3_errmsg(db);
        return {};
    }
    return sqlite3_errmsg(db);
}

std::string damageOfFileAlone(const QString& path) {
    // Encoding all but the slashes keeps a '?', '#' or '%' in the path from being read as URI
    // syntax.
    const QString uri = QStringLiteral("file:%1?immutable=1")
                            .arg(QString::fromLatin1(QUrl::toPercentEncoding(path, "/")));
    const PlainDb db = openPlain(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
    return db ? damageOf(db.get(), "integrity_check") : "cannot be opened";
}

std::string damageWithItsLog(const QString& path) {
    const PlainDb db = openPlain(path, SQLITE_OPEN_READONLY);
    return db ? damageOf(db.get(), "integrity_check") : "cannot be opened";
}

ReadBack readBack(const QString& path, const std::vector<Ack>& acks, const char* check) {
    ReadBack found;
    const PlainDb db = openPlain(path, SQLITE_OPEN_READONLY);
    if (!db)
        return {"cannot be opened", {}};
    found.damage = damageOf(db.get(), check, &found.unread);
    if (!found.unread.empty())
        return found;
    // The order is what the binary searches below rely on; writer 0 is filler that nobody
    // acknowledged.
    const PlainStmt rows =
        prepared(db.get(), "SELECT writer, seq FROM crash_probe WHERE writer > 0 ORDER BY 1, 2");
    std::vector<std::pair<int, long long>> present;
    // Stays an error if the statement could not be prepared, so that a null one is not taken for
    // an empty table.
    int rc = SQLITE_ERROR;
    while (rows && (rc = sqlite3_step(rows.get())) == SQLITE_ROW)
        present.emplace_back(sqlite3_column_int(rows.get(), 0),
                             sqlite3_column_int64(rows.get(), 1));
    if (rc != SQLITE_DONE) {
        if (!tellsDamage(db.get()))
            found.unread = sqlite3_errmsg(db.get());
        else if (found.damage.empty())
            found.damage = sqlite3_errmsg(db.get());
        return found;
    }
    found.missingCommits = found.missingRows = 0;
    for (const Ack& ack : acks) {
        const auto from =
            std::lower_bound(present.begin(), present.end(), std::pair{ack.writer, ack.first});
        const auto to = std::upper_bound(from, present.end(), std::pair{ack.writer, ack.last});
        // Acknowledged 5 to 9 with 5, 6 and 9 present: 5 - 3 = 2 rows lost, counted as one commit.
        const long long lost = ack.last - ack.first + 1 - (to - from);
        found.missingRows += lost;
        found.missingCommits += lost > 0;
    }
    return found;
}

bool makeProbeTable(const QString& path, int fillMb) {
    const PlainDb db = openPlain(path, SQLITE_OPEN_READWRITE);
    std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE crash_probe (writer INTEGER, "
                      "seq INTEGER, pad BLOB, PRIMARY KEY (writer, seq));";
    // The recursion yields its first row before testing the limit, so zero must skip it; 1 MB
    // makes 256 rows of 4000 random bytes.
    if (fillMb > 0)
        sql += "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
               std::to_string(fillMb * 256) +
               ") INSERT INTO crash_probe SELECT 0, i, randomblob(4000) FROM n;";
    return db && sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace crash
