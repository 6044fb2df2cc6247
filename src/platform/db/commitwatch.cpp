#include "platform/db/commitwatch.h"

namespace {

std::int64_t dataVersion(Connection& conn) {
    // A PRAGMA keeps the connection from serving anyone else: no write can ever go through it.
    return conn.scalar(QStringLiteral("PRAGMA data_version")).toLong();
}

} // namespace

CommitWatch& CommitWatch::shared() {
    static CommitWatch watch;
    return watch;
}

std::uint64_t CommitWatch::stamp(const QString& path) {
    if (!m_conn || m_conn->path() != path || !m_conn->pathNamesItsFile()) {
        m_conn.reset();
        auto conn = Connection::open(path);
        m_version = dataVersion(*conn);
        m_conn = std::move(conn);
        return ++m_stamp;
    }
    const std::int64_t version = dataVersion(*m_conn);
    if (version != m_version) {
        m_version = version;
        ++m_stamp;
    }
    return m_stamp;
}
