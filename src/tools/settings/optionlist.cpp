/*
 * Builds the query for one pick list and checks and writes its rows; Problem has to be asked
 * before Add or Rename, because neither of them looks for blank or repeated text.
 */
#include "tools/settings/optionlist.h"

#include "platform/db/dialect.h"

namespace options {

// The values are quoted into the text because the result is a bare query string with no parameters
// beside it. Both go into one arg() call, so a "%2" inside `object` is not taken for a
// placeholder.
QString ListQuery(const QString& object, const QString& name) {
    return QStringLiteral("SELECT opt_id, opt_description, opt_object, opt_name FROM options "
                          "WHERE opt_object = %1 AND opt_name = %2 ORDER BY opt_description")
        .arg(sql::quote(object), sql::quote(name));
}

QString Problem(Connection& conn, const QString& object, const QString& name, const QString& text,
                qint64 exceptId) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("选项不能为空，请输入选项的内容");
    // Leaving out `exceptId` lets a row keep its own text on a rename: with 7, a match in row 7
    // does not count, but one in row 8 does.
    const Variant same = conn.scalar(
        QStringLiteral("SELECT COUNT(*) FROM options WHERE opt_object = ? AND opt_name = ? AND "
                       "opt_description = ? AND opt_id <> ?"),
        {object, name, trimmed, exceptId});
    if (same.toLong() > 0)
        return QStringLiteral("列表中已经有“%1”这个选项了").arg(trimmed);
    return {};
}

qint64 Add(Connection& conn, const QString& object, const QString& name, const QString& text) {
    conn.execute(QStringLiteral("INSERT INTO options (opt_description, opt_object, opt_name) "
                                "VALUES (?, ?, ?)"),
                 {text.trimmed(), object, name});
    return conn.lastInsertId();
}

void Rename(Connection& conn, qint64 id, const QString& object, const QString& name,
            const QString& text) {
    const int changed =
        conn.execute(QStringLiteral("UPDATE options SET opt_description = ? "
                                    "WHERE opt_id = ? AND opt_object = ? AND opt_name = ?"),
                     {text.trimmed(), id, object, name});
    // The WHERE clause names the list as well as the id, so an id that belongs to another list
    // also ends here.
    if (changed == 0)
        throw ComError(ComError::NoCurrentRecord,
                       QStringLiteral("这个选项已经不存在了，请重新打开选项列表"));
}

// Unlike Rename, this ignores the number of rows affected, so deleting a row that is already gone
// passes silently.
void Remove(Connection& conn, qint64 id, const QString& object, const QString& name) {
    conn.execute(
        QStringLiteral("DELETE FROM options WHERE opt_id = ? AND opt_object = ? AND opt_name = ?"),
        {id, object, name});
}

} // namespace options
