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
        g_SchCaption = QStringLiteral("日程");
        g_TaskFields.clear();
        g_TaskFields.GetMySetting(4);
        g_CurTasID = 0;
        g_CurTasName.clear();
        g_CurTasEmail.clear();
        g_SchRowFollow = 0;
        g_SchFilter = 0;
        // The account fixture's items are one-off items that do not repeat.
        exec(QStringLiteral("UPDATE tasks SET tas_cycle = 0, tas_again = 0"));
        exec(QStringLiteral("UPDATE tasks SET tas_subject = 'item ' || tas_id"));
    }

    // An item of anna's.
    void item(int id, int cycle, const Variant& first, const Variant& close,
              const QList<std::pair<const char*, Variant>>& more = {}) {
        QList<std::pair<const char*, Variant>> values{
            {"tas_e_email", kAnna},  {"tas_e_name", "安娜"},
            {"tas_id", id},          {"tas_subject", QStringLiteral("item %1").arg(id)},
            {"tas_cycle", cycle},    {"tas_again", cycle == 0 ? 0 : 1},
            {"tas_closed", 0},       {"tas_date", first},
            {"tas_closedate", close}};
        values += more;
        insert(QStringLiteral("tasks"), values);
    }

    form_sch_day& day() {
        return *dynamic_cast<form_sch_day*>(pageForms().form(FormId::form_sch_day));
    }
    form_sch_left& pane() {
        return *dynamic_cast<form_sch_left*>(pageForms().form(FormId::form_sch_left));
    }
    form_sch_top& bar() {
        return *dynamic_cast<form_sch_top*>(pageForms().form(FormId::form_sch_top));
    }

    // The day list of `d` as the pane's day link opens it (the first member chosen).
    void openDay(const QDate& d) {
        pane().SetCalendarDate(d);
        pane().LinkClicked(0);
    }

    // The listed items as "e-mail/id", in list order (the rows passing the filter).
    QStringList listedItems() {
        QStringList rows;
        const auto& rs = day().Adodc1->recordset();
        if (!rs->isOpen())
            return rows;
        const int id = rs->fieldIndex(QStringLiteral("tas_id"));
        const int email = rs->fieldIndex(QStringLiteral("tas_e_email"));
        for (int r = 0; r < rs->recordCount(); ++r)
            rows << rs->value(r, email).str() + u'/' + rs->value(r, id).str();
        return rows;
    }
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
