#include "platform/db/commitwatch.h"

#include "platform/db/connection.h"

#include <sqlite3.h>

namespace {

std::int64_t dataVersion(const Connection& conn, sqlite3_stmt* stmt) {
    // Reset at once: a statement left stepped would hold the file's read lock.
    const bool read = sqlite3_step(stmt) == SQLITE_ROW;
    const std::int64_t version = read ? sqlite3_column_int64(stmt, 0) : 0;
    sqlite3_reset(stmt);
    if (!read)
        throw conn.lastError(QStringLiteral("PRAGMA data_version"));
    return version;
}

} // namespace

CommitWatch& CommitWatch::shared() {
    static CommitWatch watch;
    return watch;
}

std::optional<std::uint64_t> CommitWatch::stampOf(const Connection& conn) {
    if (conn.inTransaction() || !conn.pathNamesItsFile())
        return std::nullopt;
    return stamp(conn.path());
}

std::uint64_t CommitWatch::stamp(const QString& path) {
    if (!m_conn || m_conn->path() != path || !m_conn->pathNamesItsFile()) {
        m_readVersion.reset();
        m_conn.reset();
        auto conn = Connection::open(path);
        // A PRAGMA keeps the connection from serving anyone else: no write can ever go through
        // it. Its statement is kept for the next look, as the watch is asked at every click.
        StatementPtr readVersion = conn->prepare(QStringLiteral("PRAGMA data_version"));
        m_version = dataVersion(*conn, readVersion.get());
        m_conn = std::move(conn);
        m_readVersion = std::move(readVersion);
        return ++m_stamp;
    }
    const std::int64_t version = dataVersion(*m_conn, m_readVersion.get());
    if (version != m_version) {
        m_version = version;
        ++m_stamp;
    }
    return m_stamp;
}
