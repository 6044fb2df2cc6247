#include "pages/schedule/periodquery.h"

#include "core/schedulecondition.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace schedule {

QString PeriodItemsSql(const QDate& first, const QDate& last, int filter) {
    QString closed;
    if (filter == 1)
        closed = QStringLiteral(" AND tas_closed = 0");
    else if (filter == 2)
        closed = QStringLiteral(" AND tas_closed = 1");
    // The condition is implied by the repeat rule and only narrows the read. The dates come as
    // stored, for the rule to compare.
    return QStringLiteral(
               "SELECT tas_team_id, tas_id, tas_subject, tas_time, tas_again, tas_outlay, "
               "tas_cycle, CAST(tas_date AS TEXT), CAST(tas_closedate AS TEXT) FROM tasks WHERE "
               "tas_e_email = ? AND tas_date < %1 AND ((tas_cycle = 0 AND tas_date >= %2) OR "
               "tas_closedate >= %2)%3")
        .arg(sql::dateLiteral(last.addDays(1)), sql::dateLiteral(first), closed);
}

std::vector<PeriodItem> PeriodItems(Connection& conn, const QString& email, const QDate& first,
                                    const QDate& last, int filter) {
    std::vector<ScheduleDay> days;
    for (QDate d = first; d <= last; d = d.addDays(1))
        days.emplace_back(d);
    if (days.empty())
        return {};
    // The member's items that may reach the range, read once; each is placed on the days of the
    // range that the repeat rule gives it.
    const auto rs = conn.query(PeriodItemsSql(first, last, filter), {email});
    auto stored = [&](int field) -> std::optional<QByteArray> {
        const Variant v = rs->field(field);
        return v.isNull() ? std::nullopt : std::optional(v.str().toUtf8());
    };
    std::vector<std::pair<PeriodItem, ScheduleRepeat>> read;
    for (; !rs->eof(); rs->moveNext()) {
        const Variant cycle = rs->field(6);
        const double whole = cycle.isNumeric() ? cycle.toDouble() : 0.5;
        PeriodItem item;
        item.teamId = rs->field(0).toLong();
        item.id = rs->field(1).isNull() ? 0 : rs->field(1).toInt();
        item.subject = rs->field(2);
        item.time = rs->field(3);
        item.again = rs->field(4);
        item.outlay = rs->field(5);
        read.emplace_back(
            std::move(item),
            ScheduleRepeat(std::trunc(whole) == whole ? std::optional(qint64(whole)) : std::nullopt,
                           stored(7), stored(8)));
    }
    // Day by day, each day's in the order of their member ids.
    std::stable_sort(read.begin(), read.end(),
                     [](const auto& a, const auto& b) { return a.first.id < b.first.id; });
    std::vector<PeriodItem> items;
    for (const ScheduleDay& day : days) {
        for (const auto& [item, repeat] : read) {
            if (repeat.fallsOn(day)) {
                items.push_back(item);
                items.back().day = day.date;
            }
        }
    }
    return items;
}

namespace {

// The marks to clear and to set so that exactly `wanted` (sorted, unique) is marked. The marked
// rows come from the marks' own index.
std::pair<std::vector<qint64>, std::vector<qint64>> markChanges(Connection& conn,
                                                                const std::vector<qint64>& wanted) {
    std::vector<qint64> marked;
    for (RowCursor rows(conn, QStringLiteral("SELECT tas_team_id FROM tasks WHERE tas_check <> 0"));
         rows.next();)
        marked.push_back(rows.integer(0));
    std::sort(marked.begin(), marked.end());
    std::vector<qint64> cleared, set;
    std::set_difference(marked.begin(), marked.end(), wanted.begin(), wanted.end(),
                        std::back_inserter(cleared));
    std::set_difference(wanted.begin(), wanted.end(), marked.begin(), marked.end(),
                        std::back_inserter(set));
    return {std::move(cleared), std::move(set)};
}

} // namespace

bool MarkOnly(Connection& conn, const std::vector<qint64>& teamIds) {
    std::vector<qint64> wanted(teamIds);
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    // Showing the same items again writes nothing and takes no write lock (a database the user
    // may only read shows them too).
    if (const auto [cleared, set] = markChanges(conn, wanted); cleared.empty() && set.empty())
        return true;
    try {
        // The marks are read again under the write lock: another program may have changed them.
        Transaction tx(conn);
        const auto [cleared, set] = markChanges(conn, wanted);
        if (!cleared.empty() || !set.empty()) {
            RowWriter mark(conn,
                           QStringLiteral("UPDATE tasks SET tas_check = ? WHERE tas_team_id = ?"));
            for (const auto& [ids, value] : {std::pair(&cleared, 0), std::pair(&set, 1)}) {
                mark.bind(1, std::int64_t(value));
                for (qint64 id : *ids) {
                    mark.bind(2, std::int64_t(id));
                    mark.run();
                }
            }
        }
        tx.commit();
    } catch (const ComError&) {
        // Asked once the write has failed and rolled back: a writable database pays nothing
        // for the question. A database the user may not write keeps its stored marks; the
        // views act on the items they list, which they keep themselves.
        if (conn.writeRefusal())
            return false;
        throw;
    }
    return true;
}

qint64 OutlayOf(const PeriodItem& item) {
    return item.outlay.isNull() ? 0 : std::llround(item.outlay.toDouble() * 10000.0);
}

} // namespace schedule
