#include "core/database.h"

#include "core/errorreport.h"
#include "core/global.h"
#include "platform/db/rowcopy.h"

bool zudaravadovuvi::OpenConnection() {
    m_connString = g_ConnString;
    m_conn.reset();
    try {
        m_conn = Connection::open(m_connString);
        return true;
    } catch (const ComError& e) {
        m_errMsg = e.description();
        ShowError(e.number(), e.description(), e.source(),
                  QStringLiteral("Database OpenConnection"));
        return false;
    }
}

template <typename Run>
std::shared_ptr<Recordset> zudaravadovuvi::guarded(const QString& sql, Run run) {
    m_errMsg.clear();
    if (!OpenConnection())
        return nullptr;
    try {
        return run(sql);
    } catch (const ComError& e) {
        m_errMsg = e.description();
        return nullptr;
    }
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
