#pragma once

#include "platform/db/variant.h"

class Connection;

#include <QDate>
#include <QString>
#include <vector>

// What the week and month views list, without widgets: one member's schedule items on each day of
// a range, by the repeat rule that the day list's condition applies (ScheduleRepeatTest), in one
// query over the whole range; and the marks that make the listed items the selection of the
// operations on marked items.
namespace schedule {

struct PeriodItem {
    QDate day;
    qint64 teamId = 0;
    qint32 id = 0;
    Variant subject, time, again, outlay;
};

// The items of member `email` on each day from `first` to `last`, day by day, each day's in the
// order of their member ids. Filter 1 keeps the open items (tas_closed 0), 2 the done ones
// (tas_closed 1), any other value every item. Throws ComError.
std::vector<PeriodItem> PeriodItems(Connection& conn, const QString& email, const QDate& first,
                                    const QDate& last, int filter);
// The one statement PeriodItems reads with (the member's e-mail bound to its marker): the items
// that may reach the range, with the columns the views show and the repeat rule needs.
QString PeriodItemsSql(const QDate& first, const QDate& last, int filter);

// Leaves exactly these schedule items marked, of every member's, in one transaction; rows whose
// mark is already right are not written. Returns false, changing nothing, when the database
// refuses writes for want of rights (see Connection::writeRefusal). Throws ComError.
bool MarkOnly(Connection& conn, const std::vector<qint64>& teamIds);

// The cost of items in ten-thousandths: a Null outlay counts 0.
qint64 OutlayOf(const PeriodItem& item);

} // namespace schedule
