/*
 * Builds an INSERT in one loop that keeps column names, marks and values in the same order. Values
 * are bound as parameters, while table and column names go into the statement as they are.
 */
#include "support/rows.h"

#include <QStringList>

void insertRow(Connection& conn, const QString& table,
               const QList<std::pair<const char*, Variant>>& values) {
    QStringList columns, marks;
    Params params;
    for (const auto& [column, value] : values) {
        columns << QLatin1String(column);
        marks << QStringLiteral("?");
        params << value;
    }
    conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(table, columns.join(u','), marks.join(u',')),
                 params);
}
