#include "platform/db/rowcopy.h"

#include "platform/db/safemap.h"

#include <sqlite3.h>

RowCursor::RowCursor(const Connection& conn, const QString& sql, const Params& params)
    : m_conn(conn)
    , m_sql(sql)
    , m_faults(safe_map::faultCount())
    , m_stmt(conn.prepare(sql, params)) {}

bool RowCursor::next() {
    // SQLite would run a finished statement again from its first row.
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt.get());
    if (rc == SQLITE_ROW) {
        m_conn.refuseFaulted(m_faults);
        return true;
    }
    m_done = true;
    if (rc == SQLITE_DONE)
        return false;
    throw m_conn.lastError(m_sql);
}

void RowCursor::rerun(const Params& params) {
    // A failed step was reported by next(); reset repeats that error, which is no news here.
    sqlite3_reset(m_stmt.get());
    m_done = false;
    m_conn.bind(m_stmt.get(), params, m_sql);
}

int RowCursor::columnCount() const {
    return sqlite3_column_count(m_stmt.get());
}

RowCursor::Storage RowCursor::storage(int col) const {
    switch (sqlite3_column_type(m_stmt.get(), col)) {
    case SQLITE_INTEGER:
        return Storage::Integer;
    case SQLITE_FLOAT:
        return Storage::Real;
    case SQLITE_TEXT:
        return Storage::Text;
    case SQLITE_BLOB:
        return Storage::Blob;
    default:
        return Storage::Null;
    }
}

std::int64_t RowCursor::integer(int col) const {
    return sqlite3_column_int64(m_stmt.get(), col);
}

double RowCursor::real(int col) const {
    return sqlite3_column_double(m_stmt.get(), col);
}

QString RowCursor::text(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), col));
    return text ? QString::fromUtf8(text, sqlite3_column_bytes(m_stmt.get(), col)) : QString();
}

std::string_view RowCursor::utf8(int col) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt.get(), col));
    return text ? std::string_view(text, std::size_t(sqlite3_column_bytes(m_stmt.get(), col)))
                : std::string_view();
}

RowWriter::RowWriter(Connection& conn, const QString& sql)
    : m_conn(conn)
    , m_sql(sql)
    , m_stmt(conn.prepareUnbound(sql)) {
    // A connection that wrote rows one by one (an import, a copy) is closed when it goes, not
    // kept for the next one: the file's last close folds the log, many pages, into the file.
    conn.m_reusable = false;
}

void RowWriter::check(int rc) const {
    if (rc != SQLITE_OK)
        throw m_conn.lastError(m_sql);
}

void RowWriter::bind(int at, const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    check(sqlite3_bind_text64(m_stmt.get(), at, utf8.constData(), sqlite3_uint64(utf8.size()),
                              SQLITE_TRANSIENT, SQLITE_UTF8));
}

void RowWriter::bind(int at, std::int64_t value) {
    check(sqlite3_bind_int64(m_stmt.get(), at, value));
}

void RowWriter::bindNull(int at) {
    check(sqlite3_bind_null(m_stmt.get(), at));
}

void RowWriter::bind(int at, const RowCursor& from, int col) {
    check(sqlite3_bind_value(m_stmt.get(), at, sqlite3_column_value(from.m_stmt.get(), col)));
}

void RowWriter::run() {
    sqlite3_stmt* stmt = m_stmt.get();
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        const ComError error = m_conn.lastError(m_sql);
        sqlite3_reset(stmt);
        throw error;
    }
    sqlite3_reset(stmt);
}
