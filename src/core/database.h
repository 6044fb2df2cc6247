#pragma once

#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QString>
#include <memory>

// The one class through which records and settings run SQL on the team database. Every call
// opens a connection of its own on `g_ConnString`; a recordset keeps working after the object
// has made further calls or is gone. Failures of a statement come back as a null result, with
// the reason in `ErrMsg`; a database that cannot be opened is also reported to the user.
class zudaravadovuvi {
public:
    // A read-only snapshot on its first row; "" gives a recordset that was never opened.
    std::shared_ptr<Recordset> GetReadRs(const QString& StrSql, const Params& params = {});
    // A snapshot whose field assignments are written back by key; "" gives null.
    std::shared_ptr<Recordset> GetWriteRs(const QString& StrSql, const Params& params = {});
    // Runs any statement. A SELECT gives its rows; other statements give a closed result that
    // carries the count of rows they changed (`rowsAffected`). Null on failure.
    std::shared_ptr<Recordset> Execute(const QString& StrSql, const Params& params = {});

    // Opens a fresh connection; false (after the error report) when the database cannot be opened.
    bool OpenConnection();

    const std::shared_ptr<Connection>& oConn() const { return m_conn; }
    const QString& ErrMsg() const { return m_errMsg; }
    const QString& strConnString() const { return m_connString; }

private:
    template <typename Run> std::shared_ptr<Recordset> guarded(const QString& sql, Run run);

    std::shared_ptr<Connection> m_conn;
    QString m_connString;
    QString m_errMsg;
};
