/*
 * Receives table definitions and rows through the sink interface and writes them to a fresh SQLite
 * database inside one transaction. The constructor opens the file and begins; beginTable creates a
 * table and leaves a prepared insert behind, which row then fills and runs until the next
 * beginTable replaces it. Nothing is complete until commit is called, and a caller that gives up
 * before that has to delete the file itself. Failures are thrown as OutputError.
 */
#include "sqliteout.h"

#include <sqlite3.h>
#include <sys/stat.h>

namespace vnr3 {

namespace {

// Makes a name usable as an SQL identifier whatever it contains: an inner double quote is doubled,
// so a"b becomes "a""b".
std::string quoted(const std::string& identifier) {
    std::string out = "\"";
    for (char c : identifier) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

} // namespace

void SqliteOut::CloseDb::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteOut::Finalize::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteOut::SqliteOut(const std::string& path) {
    struct stat st {};
    // SQLITE_OPEN_CREATE would open an existing file without complaint, so the path is checked
    // first. lstat does not follow links, so even a dangling symbolic link counts as taken.
    if (::lstat(path.c_str(), &st) == 0)
        throw OutputError("the output file exists already");
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Owned before the result is checked: a failed open usually still yields a handle, which fail
    // reads the message from and which has to be closed. The handle is null only when memory ran
    // out.
    m_db.reset(db);
    if (rc != SQLITE_OK)
        fail("cannot create the output file");
    // A scratch file: nothing to recover after a crash, so no journal.
    exec("PRAGMA journal_mode=OFF");
    exec("PRAGMA synchronous=OFF");
    exec("BEGIN");
}

// Members are destroyed in reverse order of declaration, so the statement is finalized before its
// connection closes.
SqliteOut::~SqliteOut() = default;

void SqliteOut::fail(const std::string& what) {
    throw OutputError(what + ": " + (m_db ? sqlite3_errmsg(m_db.get()) : "out of memory"));
}

void SqliteOut::exec(const std::string& sql) {
    if (sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        fail(sql);
}

void SqliteOut::beginTable(const std::string& name, const std::vector<jet::Column>& columns) {
    m_insert.reset();
    std::string create = "CREATE TABLE " + quoted(name) + " (";
    std::string insert = "INSERT INTO " + quoted(name) + " VALUES (";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // For a table t with columns a and b, the texts grow to CREATE TABLE "t" ("a" INTEGER, "b"
        // TEXT and INSERT INTO "t" VALUES (?, ?, each closed by a bracket when used.
        create += (i ? ", " : "") + quoted(columns[i].name) + ' ' + declaredType(columns[i].kind);
        insert += i ? ", ?" : "?";
    }
    if (columns.empty())
        create += "\"\" TEXT"; // SQLite wants a column; a Jet table without one has no rows
    exec(create + ")");
    if (columns.empty())
        return;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db.get(), (insert + ")").c_str(), -1, &stmt, nullptr) != SQLITE_OK)
        fail("cannot prepare the insert into " + name);
    m_insert.reset(stmt);
}

void SqliteOut::row(const std::vector<jet::Value>& values) {
    sqlite3_stmt* stmt = m_insert.get();
    // Null after a table without columns, and before the first beginTable.
    if (!stmt)
        return;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const jet::Value& v = values[i];
        // SQLite numbers parameters from 1.
        const int at = int(i) + 1;
        int rc = SQLITE_OK;
        switch (v.type) {
        case jet::Value::Type::Null:
            rc = sqlite3_bind_null(stmt, at);
            break;
        case jet::Value::Type::Integer:
            rc = sqlite3_bind_int64(stmt, at, v.integer);
            break;
        case jet::Value::Type::Real:
            rc = sqlite3_bind_double(stmt, at, v.real);
            break;
        case jet::Value::Type::Text:
            // SQLITE_STATIC makes SQLite keep the pointer instead of copying, which holds because
            // the values outlive the step below.
            rc = sqlite3_bind_text64(stmt, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC,
                                     SQLITE_UTF8);
            break;
        case jet::Value::Type::Blob:
            rc = sqlite3_bind_blob64(stmt, at, v.bytes.data(), v.bytes.size(), SQLITE_STATIC);
            break;
        }
        if (rc != SQLITE_OK)
            fail("cannot bind a value");
    }
    if (sqlite3_step(stmt) != SQLITE_DONE)
        fail("cannot insert a row");
    // Readies the statement for the next row but keeps its bindings, so each row must bring a
    // value for every column or an old pointer would be used again.
    sqlite3_reset(stmt);
}

void SqliteOut::commit() {
    m_insert.reset();
    exec("COMMIT");
}

} // namespace vnr3
