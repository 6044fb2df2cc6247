#include "pages/schedule/periodquery.h"

#include "core/schedulecondition.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <cmath>

namespace schedule {

std::vector<PeriodItem> PeriodItems(Connection& conn, const QString& email, const QDate& first,
                                    const QDate& last, int filter) {
    // The days of the range as a table whose columns name each day for the repeat rule.
    QStringList days;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        const ScheduleDayTerms t = ScheduleDayLiterals(d);
        days << QStringLiteral("(%1, %2, %3, %4, %5)")
                    .arg(t.start, t.next, t.weekday, t.day, t.month);
    }
    if (days.isEmpty())
        return {};
    const QString test = ScheduleRepeatTest({QStringLiteral("sch_start"),
                                             QStringLiteral("sch_next"), QStringLiteral("sch_wd"),
                                             QStringLiteral("sch_dm"), QStringLiteral("sch_m")});
    QString closed;
    if (filter == 1)
        closed = QStringLiteral(" AND tas_closed = 0");
    else if (filter == 2)
        closed = QStringLiteral(" AND tas_closed = 1");
    // The member's items that may reach the range come first (CROSS JOIN keeps that order), so
    // each is tested against the range's days rather than every item against each day; the
    // first test is implied by the repeat rule and only narrows the work.
    const QString sql =
        QStringLiteral(
            "WITH sch_days (sch_start, sch_next, sch_wd, sch_dm, sch_m) AS (VALUES %1) "
            "SELECT sch_start, tas_team_id, tas_id, tas_subject, tas_time, tas_again, tas_outlay "
            "FROM tasks CROSS JOIN sch_days WHERE tas_e_email = ? AND tas_date < %2 AND "
            "((tas_cycle = 0 AND tas_date >= %3) OR tas_closedate >= %3) AND %4%5 "
            "ORDER BY sch_start, tas_id")
            .arg(days.join(u','), sql::dateLiteral(last.addDays(1)), sql::dateLiteral(first), test,
                 closed);
    const auto rs = conn.query(sql, {email});
    std::vector<PeriodItem> items;
    for (; !rs->eof(); rs->moveNext()) {
        PeriodItem item;
        item.day = QDate::fromString(rs->field(0).str().left(10), Qt::ISODate);
        item.teamId = rs->field(1).toLong();
        item.id = rs->field(2).isNull() ? 0 : rs->field(2).toInt();
        item.subject = rs->field(3);
        item.time = rs->field(4);
        item.again = rs->field(5);
        item.outlay = rs->field(6);
        items.push_back(std::move(item));
    }
    return items;
}

void MarkOnly(Connection& conn, const std::vector<qint64>& teamIds) {
    QStringList ids;
    for (qint64 id : teamIds)
        ids << QString::number(id);
    const QString list = ids.join(u',');
    Transaction tx(conn);
    if (ids.isEmpty()) {
        conn.execute(QStringLiteral("UPDATE tasks SET tas_check = 0 WHERE tas_check <> 0"));
    } else {
        conn.execute(QStringLiteral("UPDATE tasks SET tas_check = 0 WHERE tas_check <> 0 AND "
                                    "tas_team_id NOT IN (%1)")
                         .arg(list));
        conn.execute(QStringLiteral("UPDATE tasks SET tas_check = 1 WHERE tas_team_id IN (%1) "
                                    "AND (tas_check IS NULL OR tas_check = 0)")
                         .arg(list));
    }
    tx.commit();
}

qint64 OutlayOf(const PeriodItem& item) {
    return item.outlay.isNull() ? 0 : std::llround(item.outlay.toDouble() * 10000.0);
}

} // namespace schedule
