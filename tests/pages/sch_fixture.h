#pragma once

#include "core/schedulecondition.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/form_sch_top.h"
#include "pages/schedule/schkind.h"
#include "pages_fixture.h"

// The account pages' team (anna, o'brien and carl, with their accounts, opportunities and
// schedule items of 2007-04-11 and 12) plus, for anna, one schedule item of each repeat cycle.
// Today is Wednesday 2007-04-11.
class SchedulePagesTest : public AccountPagesTest {
protected:
    SchedulePagesTest() {
        g_SchFilter = 0;
        // The account fixture's items are one-off items that do not repeat.
        exec(QStringLiteral("UPDATE tasks SET tas_cycle = 0, tas_again = 0"));
        exec(QStringLiteral("UPDATE tasks SET tas_subject = 'item ' || tas_id"));
    }

    // An item of anna's.
    void item(int id, int cycle, const Variant& first, const Variant& close,
              const RowValues& more = {}) {
        RowValues values{{"tas_subject", QStringLiteral("item %1").arg(id)},
                         {"tas_cycle", cycle},
                         {"tas_again", cycle == 0 ? 0 : 1},
                         {"tas_closed", 0},
                         {"tas_date", first},
                         {"tas_closedate", close}};
        values += more;
        record(Kind::Task, kAnna, id, values);
    }

    form_sch_day& day() { return formOf<form_sch_day>(FormId::form_sch_day); }
    form_sch_left& pane() { return formOf<form_sch_left>(FormId::form_sch_left); }
    form_sch_top& bar() { return formOf<form_sch_top>(FormId::form_sch_top); }

    // The day list of `d` as the pane's day link opens it (the first member chosen).
    void openDay(const QDate& d) {
        pane().SetCalendarDate(d);
        pane().LinkClicked(0);
    }

    // The listed items as "e-mail/id", in list order (the rows passing the filter).
    QStringList listedItems() { return listedRows(*day().Adodc1, Kind::Task); }
    // The ids of anna's listed items, in order.
    QList<int> annasIds() {
        QList<int> ids;
        for (const QString& row : listedItems()) {
            if (row.startsWith(kAnna + u'/'))
                ids << row.section(u'/', 1).toInt();
        }
        return ids;
    }
    qint64 marked() {
        return count(QStringLiteral("SELECT COUNT(*) FROM tasks WHERE tas_check <> 0"));
    }
};
