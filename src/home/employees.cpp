/*
 * Reads the employees table into plain row structs. Both queries go through one helper, which uses
 * a database object of its own for each call, turns a missing recordset into a ComError and copies
 * the rows out, so no caller ever holds a recordset.
 */
#include "home/employees.h"

#include "core/database.h"

namespace {

EmployeeRow rowOf(Recordset& rs) {
    EmployeeRow row;
    row.id = rs.field(QStringLiteral("id")).toInt();
    row.email = rs.field(QStringLiteral("e_email")).str();
    row.name = rs.field(QStringLiteral("e_name")).str();
    row.title = rs.field(QStringLiteral("e_title")).str();
    row.account = rs.field(QStringLiteral("e_account")).str();
    return row;
}

QList<EmployeeRow> read(const QString& sql, const Params& params) {
    zudaravadovuvi db;
    const std::shared_ptr<Recordset> rs = db.GetReadRs(sql, params);
    if (!rs)
        throw ComError(ComError::ProviderError, db.ErrMsg());
    QList<EmployeeRow> rows;
    rows.reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext())
        rows.append(rowOf(*rs));
    return rows;
}

} // namespace

QList<EmployeeRow> ReadEmployees() {
    return read(QStringLiteral("SELECT  * FROM employees "), {});
}

std::optional<EmployeeRow> ReadEmployee(int id) {
    QList<EmployeeRow> rows = read(QStringLiteral("SELECT *  FROM employees WHERE id = ?"), {id});
    if (rows.isEmpty())
        return std::nullopt;
    // Should several rows carry the id, the first one the database returns is the answer.
    return rows.front();
}
