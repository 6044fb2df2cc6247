#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"

#include <QDate>

class LinkLabel;
class QCalendarWidget;
class QLabel;
class QScrollBar;
class QTreeWidget;

// The left pane of the schedule pages (31 to 34): the pane title, the year and month of the
// calendar with a spin bar each, a Monday-first month calendar whose date is the reference date
// of every schedule page, the links to the day, week and month pages, and the team members.
// Picking a date (by mouse or keyboard) shows the current page again for that date; a member
// click shows it for that member. The schedule pages always show one member: the member list
// switches a whole-team scope to its first member.
class form_sch_left : public PageWidget<PageForm>, public InterfaceForm {
public:
    explicit form_sch_left(QWidget* parent);

    // The pane title from the schedule's display name: at the first showing and again after the
    // customisation dialog has renamed the kind.
    void InitInterface() override;
    // Lists the team members on the day, week and month pages (32 to 34) and chooses the first
    // one while the scope is the whole team; hides the list on any other page. `pKeyStr` is not
    // used. A member list that cannot be read is reported and leaves the scope as it was.
    void Set_NameList(int pPageNo, const QString& pKeyStr = QString());

    // The reference date, and setting it as a page's View does (nothing is shown again).
    QDate CalendarDate() const;
    void SetCalendarDate(const QDate& day);

    // User actions, also callable from tests: a date picked in the calendar, a step of the year
    // or month bar (-1 or 1), a link (0 day, 1 week, 2 month), the member at `row`.
    void DatePicked(const QDate& day);
    void YearStep(int value);
    void MonthStep(int value);
    void LinkClicked(int index);
    void MemberClicked(int row);

    // Controls.
    QLabel* lbl_schedule = nullptr;
    QLabel* lbl_year = nullptr;
    QScrollBar* FSbar_year = nullptr;
    QLabel* lbl_month = nullptr;
    QScrollBar* FSbar_month = nullptr;
    QLabel* lbl_week = nullptr;
    QCalendarWidget* Calendar1 = nullptr;
    LinkLabel* lbl_com[3] = {};
    QLabel* lbl_fname1 = nullptr;
    QTreeWidget* lv_name = nullptr;

protected:
    void FirstShow() override;

private:
    void showDate(); // year and month labels
    void barChanged(QScrollBar* bar, bool year, int value);

    bool m_setting = false; // the pane itself is moving the calendar or a bar
};
