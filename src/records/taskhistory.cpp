/*
 * Reads the schedule items linked to one record with a single query and flattens them into one
 * text, five lines to an item. The kind decides only which link table and column are searched.
 */
#include "records/taskhistory.h"

#include "records/dbread.h"

namespace records {

QString TaskHistoryText(Kind kind, qint32 id, const QString& email) {
    // Member files hold link rows whose record id is 0; they belong to no record.
    if (id == 0)
        return QString();
    const KindLink l = kindLink(kind, Kind::Task);
    // An id is unique only within a member, so the e-mail is bound for both the link rows and the
    // items.
    const QString sql =
        QStringLiteral("SELECT tas_date,tas_time,tas_tag,tas_subject,tas_description FROM tasks "
                       "WHERE tas_id IN (SELECT tas_id1 FROM %1 WHERE %2=%3 AND e_email = ?) "
                       "AND tas_e_email = ? ORDER BY tas_date DESC,tas_time DESC")
            .arg(l.table, l.firstColumn)
            .arg(id);
    const auto rs = readRows(sql, {email, email});

    static const QString crlf = QStringLiteral("\r\n");
    QString text;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        text += rs->field(0).str() + u',' + rs->field(1).str() + u',' + rs->field(2).str() + crlf;
        text += rs->field(3).str() + crlf;
        text += rs->field(4).str() + crlf;
        text += QStringLiteral("===================") + crlf + crlf;
    }
    return text;
}

} // namespace records
