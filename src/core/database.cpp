/*
 * Runs each SQL statement on a newly opened connection. The three public calls deal with empty
 * text themselves and pass other text to `guarded`, which clears the last error, opens the
 * connection and calls the given lambda. A ComError thrown there becomes a null result with its
 * text in `m_errMsg`.
 */
#include "core/database.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"
#include "platform/db/rowcopy.h"

bool zudaravadovuvi::OpenConnection() {
    m_connString = g_ConnString;
    // Dropped before the attempt, so after a failed open `m_conn` is null and not the previous
    // connection.
    m_conn.reset();
    const auto report = [&](const ComError& e) {
        m_errMsg = e.description();
        ShowError(e, QStringLiteral("Database OpenConnection"));
    };
    return GuardedWith(report, [&] { m_conn = Connection::open(m_connString); });
}

template <typename Run>
std::shared_ptr<Recordset> zudaravadovuvi::guarded(const QString& sql, Run run) {
    m_errMsg.clear();
    if (!OpenConnection())
        return nullptr;
    // The caller reports the failure with the error text kept here.
    std::shared_ptr<Recordset> rs;
    // `run` reads `m_conn` when it is called, not when the lambda is made, so it uses the
    // connection opened just above.
    GuardedWith([&](const ComError& e) { m_errMsg = e.description(); }, [&] { rs = run(sql); });
    return rs;
}

std::shared_ptr<Recordset> zudaravadovuvi::GetReadRs(const QString& StrSql, const Params& params) {
    if (StrSql.isEmpty()) {
        OpenConnection();
        return std::make_shared<Recordset>();
    }
    return guarded(StrSql, [&](const QString& sql) { return m_conn->query(sql, params); });
}

std::shared_ptr<Recordset> zudaravadovuvi::GetWriteRs(const QString& StrSql, const Params& params) {
    if (StrSql.isEmpty()) {
        OpenConnection();
        return nullptr;
    }
    return guarded(StrSql, [&](const QString& sql) { return m_conn->queryWritable(sql, params); });
}

std::shared_ptr<Recordset> zudaravadovuvi::Execute(const QString& StrSql, const Params& params) {
    if (StrSql.trimmed().isEmpty()) {
        OpenConnection();
        return nullptr;
    }
    return guarded(StrSql, [&](const QString& sql) -> std::shared_ptr<Recordset> {
        // A statement with result columns is a query; anything else reports its changed rows.
        if (RowCursor(*m_conn, sql, params).columnCount() > 0)
            return m_conn->query(sql, params);
        return Recordset::closedResult(m_conn->execute(sql, params));
    });
}
