/*
 * Looks up a table's single key column in SQLite's own table description and, when the connection
 * has a commit stamp, keeps the answer under that stamp.
 */
#include "platform/db/primarykeys.h"

#include "platform/db/commitwatch.h"
#include "platform/db/connection.h"

#include <map>
#include <optional>

QString primaryKeyOf(Connection& conn, const QString& table) {
    const auto read = [&] {
        // The aggregate yields one row even for an unknown table; a key of two columns counts 2,
        // so CASE gives Null and the answer is empty.
        const Variant column =
            conn.scalar(QStringLiteral("SELECT CASE WHEN COUNT(*) = 1 THEN MAX(name) END "
                                       "FROM pragma_table_info(?) WHERE pk > 0"),
                        {table});
        return column.isNull() ? QString() : column.str();
    };
    // Another program's file is read as it is: no watch opens it.
    const std::optional<std::uint64_t> stamp =
        conn.isTeamDatabase() ? CommitWatch::shared().stampOf(conn) : std::nullopt;
    if (!stamp)
        return read();
    static KeptUntilCommit<std::map<QString, QString>> kept; // by the table's name in lower case
    auto& columnOfTable = kept.under(*stamp);
    const QString folded = table.toLower();
    if (const auto found = columnOfTable.find(folded); found != columnOfTable.end())
        return found->second;
    // An empty answer is kept too.
    return columnOfTable.emplace(folded, read()).first->second;
}
