/*
 * Builds the schedule's left pane and turns its calendar, bars, links and member list into changes
 * of the page on display. The calendar's selected date is the one reference date: each action
 * reads it or moves it first. The handlers then either ask the form of the page in g_PageNo to
 * query again or go through G_VIEW to another page. The chosen member lives in the g_Select
 * globals, which must be set before a condition is built or the top bar is refreshed. While
 * m_setting is true, signals caused by the pane's own changes are not taken as user actions.
 */
#include "pages/schedule/form_sch_left.h"

#include "core/dialogparts.h"
#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "core/schedulecondition.h"
#include "pages/common/linklabel.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_top.h"
#include "pages/schedule/schkind.h"
#include "pages/schedule/schviews.h"
#include "platform/db/recordset.h"
#include "records/dbread.h"

#include <QCalendarWidget>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTextCharFormat>
#include <QTreeWidget>

namespace {

const QString kTag = QStringLiteral("Schedule Left Err_");

// The label is created hidden, like the other controls here; FirstShow reveals the fixed ones, and
// Set_NameList decides about the caption of the member list.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect at) {
    auto* lbl = new QLabel(text, parent);
    lbl->setObjectName(QLatin1String(name));
    lbl->setGeometry(at);
    lbl->hide();
    return lbl;
}

// A scroll bar used as a pair of step buttons: it rests at 0 in the range -1 to 1, so one click on
// an arrow gives -1 or 1. barChanged then puts it back to 0 for the next click.
QScrollBar* spinBar(QWidget* parent, const char* name, QRect at) {
    auto* bar = new QScrollBar(Qt::Horizontal, parent);
    bar->setObjectName(QLatin1String(name));
    bar->setRange(-1, 1);
    bar->setSingleStep(1);
    bar->setPageStep(1);
    bar->setValue(0);
    bar->setGeometry(at);
    bar->hide();
    return bar;
}

// Midnight in UTC, so that the date read back from g_History.c_Date is the day put in, whatever
// the local time zone.
QDateTime dayStart(const QDate& day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// The weekday header over the calendar: its text, as the label keeps it, is drawn a day name over
// each of the calendar's columns, so that no name runs past the pane's edge in any font.
class WeekHeader : public QLabel {
public:
    WeekHeader(QWidget* parent, const QCalendarWidget* calendar)
        : QLabel(parent)
        , m_calendar(calendar) {}

protected:
    // Replaces the label's own painting, with the text serving only as a list of names. Splitting
    // drops empty parts, so the number of blanks between names does not matter. Without a table
    // view inside the calendar, the width is cut into seven equal parts: at 164 pixels the second
    // name gets 23 to 46.
    void paintEvent(QPaintEvent*) override {
        const QStringList names = text().split(u' ', Qt::SkipEmptyParts);
        const QTableView* days = m_calendar ? m_calendar->findChild<QTableView*>() : nullptr;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        for (int c = 0; c < names.size() && c < 7; ++c) {
            int left = width() * c / 7;
            int right = width() * (c + 1) / 7;
            if (days) {
                // The calendar is a sibling: both are placed on the pane.
                const QPoint at = days->viewport()->mapTo(parentWidget(), QPoint(0, 0)) - pos();
                // The point is the left edge of the day grid in this label's coordinates. Column c
                // can be taken as the c-th weekday because the constructor turns off the
                // calendar's week number column.
                left = at.x() + days->columnViewportPosition(c);
                right = left + days->columnWidth(c);
            }
            painter.drawText(QRect(left, 0, right - left, height()), Qt::AlignCenter, names[c]);
        }
    }

private:
    const QCalendarWidget* m_calendar;
};

// The Monday of the Monday-to-Sunday week holding `day`.
QDate mondayOf(const QDate& day) {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so a Monday moves by 0 days and a Sunday
    // by -6.
    return day.addDays(1 - day.dayOfWeek());
}

// Gives null when no form is registered under the id and also when the form is of another type, so
// callers test the result before using it.
template <class Form> Form* formOf(FormId id) {
    return dynamic_cast<Form*>(pageForms().form(id));
}

void refreshTopBar() {
    if (auto* top = formOf<form_sch_top>(FormId::form_sch_top))
        top->InitInterface();
}

} // namespace

// Controls are built hidden and wired here. The bars get their value before they are connected,
// but the calendar is connected before its first date is set, which is why that step at the end is
// guarded by m_setting.
form_sch_left::form_sch_left(QWidget* parent)
    : PageWidget<PageForm>(parent, FormId::form_sch_left, 2565, 9480) {
    const QColor paneColor = ScheduleListKind().paneColor;
    setPageLook(this, paneColor);

    lbl_schedule = label(this, "lbl_schedule", QString(), QRect(16, 8, 150, 35));
    QFont title = pageFont();
    title.setPointSizeF(21.75);
    title.setBold(true);
    lbl_schedule->setFont(title);
    QPalette titlePal = lbl_schedule->palette();
    titlePal.setColor(QPalette::WindowText, LinkLabel::desktopColor());
    lbl_schedule->setPalette(titlePal);

    const QFont bold = pageFont(true);
    lbl_year = label(this, "lbl_year", QString(), QRect(8, 52, 58, 18));
    lbl_year->setFont(bold);
    FSbar_year = spinBar(this, "FSbar_year", QRect(66, 52, 32, 17));
    lbl_month = label(this, "lbl_month", QString(), QRect(98, 52, 36, 18));
    lbl_month->setFont(bold);
    lbl_month->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FSbar_month = spinBar(this, "FSbar_month", QRect(136, 52, 32, 17));
    connect(FSbar_year, &QScrollBar::valueChanged, this,
            [this](int v) { barChanged(FSbar_year, true, v); });
    connect(FSbar_month, &QScrollBar::valueChanged, this,
            [this](int v) { barChanged(FSbar_month, false, v); });

    // The calendar draws no title and no day names of its own: the header label stands over
    // its Monday-first columns.
    Calendar1 = new QCalendarWidget(this);
    Calendar1->setObjectName(QStringLiteral("Calendar1"));
    Calendar1->setGeometry(4, 92, 164, 124);
    // The header reads its column positions from the calendar, so Calendar1 must exist by now.
    lbl_week = new WeekHeader(this, Calendar1);
    lbl_week->setObjectName(QStringLiteral("lbl_week"));
    lbl_week->setGeometry(4, 76, 164, 16);
    lbl_week->hide();
    lbl_week->setText(QStringLiteral("  一    二   三   四    五    六   日 "));
    // Must agree with the order of the names in lbl_week, which start with Monday.
    Calendar1->setFirstDayOfWeek(Qt::Monday);
    Calendar1->setNavigationBarVisible(false);
    Calendar1->setHorizontalHeaderFormat(QCalendarWidget::NoHorizontalHeader);
    Calendar1->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    Calendar1->setGridVisible(false);
    // Weekends in the plain colour: the header alone marks the days.
    QTextCharFormat plain;
    plain.setForeground(palette().color(QPalette::Text));
    Calendar1->setWeekdayTextFormat(Qt::Saturday, plain);
    Calendar1->setWeekdayTextFormat(Qt::Sunday, plain);
    Calendar1->hide();
    connect(Calendar1, &QCalendarWidget::selectionChanged, this, [this] {
        showDate();
        if (!m_setting)
            DatePicked(Calendar1->selectedDate());
    });
    connect(Calendar1, &QCalendarWidget::currentPageChanged, this, [this] { showDate(); });

    const char* links[] = {"按天显示", "按周显示", "按月显示"};
    const LinkLabel::Colors normal = LinkLabel::paneNormal(this, paneColor);
    const LinkLabel::Colors hover = LinkLabel::paneHover();
    for (int i = 0; i < 3; ++i) {
        // The index i also goes to LinkClicked, where it picks the page, so the captions and the
        // page table there must keep the same order.
        auto* link = new LinkLabel(QStringLiteral("lbl_com_%1").arg(i), QString::fromUtf8(links[i]),
                                   this, normal, hover, false);
        link->setGeometry(8, 226 + 21 * i, 150, 17);
        link->hide();
        connect(link, &LinkLabel::clicked, this, [this, i] { LinkClicked(i); });
        // Entering one link puts the other two back to their normal look, so that two links are
        // not highlighted together.
        connect(link, &LinkLabel::hovered, this, [this, link] {
            for (LinkLabel* other : lbl_com) {
                if (other != link)
                    other->setNormal();
            }
        });
        lbl_com[i] = link;
    }

    lbl_fname1 = label(this, "lbl_fname1", QStringLiteral("员工姓名"), QRect(3, 298, 80, 17));
    lv_name = new QTreeWidget(this);
    lv_name->setObjectName(QStringLiteral("lv_name"));
    lv_name->setGeometry(3, 316, 165, 300);
    // Column 1, the name, is the only visible one. The hidden columns carry the e-mail and title
    // that MemberClicked reads back, which saves a second query.
    lv_name->setColumnCount(3);
    lv_name->setHeaderHidden(true);
    lv_name->setRootIsDecorated(false);
    lv_name->setColumnHidden(0, true); // e-mail
    lv_name->setColumnHidden(2, true); // title
    lv_name->setSelectionMode(QAbstractItemView::SingleSelection);
    lv_name->hide();
    connect(lv_name, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { MemberClicked(lv_name->indexOfTopLevelItem(item)); });

    // The flag keeps the starting date from running DatePicked while the pane is still being
    // built. showDate is called outright because no selection signal comes if today is already the
    // selected date.
    m_setting = true;
    Calendar1->setSelectedDate(TodayDate().date());
    m_setting = false;
    showDate();
}

// The member list and its caption are left out here, since Set_NameList shows or hides them
// according to the page.
void form_sch_left::FirstShow() {
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_schedule, lbl_year, FSbar_year, lbl_month, FSbar_month,
                                         lbl_week, Calendar1, lbl_com[0], lbl_com[1], lbl_com[2]})
        w->show();
    InitInterface();
}

void form_sch_left::InitInterface() {
    lbl_schedule->setText(g_SchCaption);
}

QDate form_sch_left::CalendarDate() const {
    return Calendar1->selectedDate();
}

void form_sch_left::SetCalendarDate(const QDate& day) {
    if (!day.isValid())
        return;
    // With the flag up, the selection signal only refreshes the labels and does not reach
    // DatePicked. The flag is a plain bool and ends up false here, so a caller that needs it
    // raised must raise it after this call.
    m_setting = true;
    Calendar1->setSelectedDate(day);
    // Brings the day's month into view even when the day was already selected and the user had
    // turned to another month.
    Calendar1->setCurrentPage(day.year(), day.month());
    m_setting = false;
    showDate();
}

// The labels follow the selected date, not the month page on display.
void form_sch_left::showDate() {
    const QDate d = Calendar1->selectedDate();
    lbl_year->setText(QString::number(d.year()) + QStringLiteral("年"));
    lbl_month->setText(QString::number(d.month()) + QStringLiteral("月"));
}

// ---------------------------------------------------------------------------------------------
// Dates

void form_sch_left::DatePicked(const QDate& day) {
    if (!day.isValid())
        return;
    // A pick from the calendar itself finds its date already selected. For a direct call the
    // calendar is moved first, and m_setting stops that move from coming back here.
    if (Calendar1->selectedDate() != day)
        SetCalendarDate(day);
    Guarded(kTag + QStringLiteral("Calendar1_AfterUpdate"), [&] {
        switch (g_PageNo) {
        case page::ScheduleDetail:
            // The item page has no list to query again, so a pick there leads to the day list of
            // that date.
            G_VIEW(view_mode::Record, page::ScheduleDay, CreateDateCondition(day), 0, dayStart(day),
                   g_RelatedPage, g_SelectScope, g_SelectEmail);
            break;
        case page::ScheduleDay:
            if (auto* list = formOf<form_sch_day>(FormId::form_sch_day)) {
                list->SetQuery(CreateDateCondition(day));
                list->ShowDetailOrRelated(g_RelatedPage);
            }
            break;
        case page::ScheduleWeek:
            // The week is queried again only when the Monday changes. With a Wednesday on record,
            // picking the Sunday of that week keeps the page as it is, while the day after that
            // Sunday loads the next week.
            if (mondayOf(day) != mondayOf(g_History.c_Date.date())) {
                if (auto* week = formOf<SchedulePeriodView>(FormId::form_sch_week))
                    week->SetQuery(day);
            }
            break;
        case page::ScheduleMonth: {
            const QDate shown = g_History.c_Date.date();
            // Year and month are both compared, as the same month of another year is a different
            // page.
            if (day.year() != shown.year() || day.month() != shown.month()) {
                if (auto* month = formOf<SchedulePeriodView>(FormId::form_sch_month))
                    month->SetQuery(day);
            }
            break;
        }
        default:
            break;
        }
        // The page's entry now stands for the picked day (of the member chosen by now).
        g_History.c_Date = dayStart(day);
        // The history is written after the switch because the week and month cases compare the
        // picked day with the old c_Date; writing it first would make them see no change.
        g_History.c_StrCondition = CreateDateCondition(day);
        g_History.Update();
    });
}

void form_sch_left::barChanged(QScrollBar* bar, bool year, int value) {
    // Stops the nested call made when the bar is put back to 0 below.
    if (m_setting)
        return;
    if (value == -1 || value == 1) {
        const QDate d = CalendarDate();
        // Qt keeps the result inside the target month: one month after the 31st of a month is the
        // 30th if the next month has 30 days.
        const QDate moved = year ? d.addYears(value) : d.addMonths(value);
        SetCalendarDate(moved);
        // Stepping the month shows the page for the new day; stepping the year only moves the
        // calendar until the next pick.
        if (!year)
            DatePicked(moved);
    }
    // Without the return to 0, a second click in the same direction would leave the value
    // unchanged and give no signal.
    m_setting = true;
    bar->setValue(0);
    m_setting = false;
}

// Goes through the bar, so it takes the same path as a click. The bar limits the value to its
// range, so 5 acts as 1, and 0 does nothing on a resting bar.
void form_sch_left::YearStep(int value) {
    FSbar_year->setValue(value);
}

void form_sch_left::MonthStep(int value) {
    FSbar_month->setValue(value);
}

// ---------------------------------------------------------------------------------------------
// Links and members

void form_sch_left::LinkClicked(int index) {
    static const int pages[] = {page::ScheduleDay, page::ScheduleWeek, page::ScheduleMonth};
    if (index < 0 || index > 2)
        return;
    const int page = pages[index];
    if (!PageAvailable(page))
        return; // that view is not built
    g_RelatedPage = 0;
    Set_NameList(page);
    const QDate d = CalendarDate();
    // The day list's condition names the member Set_NameList may just have chosen.
    const QString condition = index == 0 ? CreateDateCondition(d) : QString();
    // The day list gets a condition and 0 as related page; the week and month pages get an empty
    // condition and -1, and work from the date.
    G_VIEW(view_mode::Record, page, condition, 0, dayStart(d), index == 0 ? 0 : -1, g_SelectScope,
           g_SelectEmail);
}

void form_sch_left::Set_NameList(int pPageNo, const QString&) {
    Guarded(kTag + QStringLiteral("Set_NameList"), [&] {
        // Emptied first because the rows below are appended; otherwise each call would list the
        // members again.
        lv_name->clear();
        lv_name->show();
        lbl_fname1->show();
        // The range test relies on the day, week and month page numbers following one another.
        if (pPageNo >= page::ScheduleDay && pPageNo <= page::ScheduleMonth) {
            // E-mails are unique, so each member once; in the order the import added them.
            const auto rs = records::readRows(
                QStringLiteral("SELECT e_name, e_email, e_title FROM employees ORDER BY id"));
            if (rs->recordCount() > 0) {
                for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
                    // Passing the tree as parent appends the item and hands it over to the tree,
                    // which deletes it on clear.
                    auto* item = new QTreeWidgetItem(lv_name);
                    item->setText(0, rs->field(QStringLiteral("e_email")).str());
                    item->setText(1, rs->field(QStringLiteral("e_name")).str());
                    item->setText(2, rs->field(QStringLiteral("e_title")).str());
                }
                // Only a whole-team scope is replaced; a member chosen earlier stays chosen. The
                // record set stands past its last row after the loop, hence the move back to the
                // first.
                if (g_SelectScope == 0) {
                    rs->moveFirst();
                    g_SelectScope = 1;
                    g_SelectEmail = rs->field(QStringLiteral("e_email")).str();
                    g_SelectName = rs->field(QStringLiteral("e_name")).str() +
                                   QStringLiteral(" - ") +
                                   rs->field(QStringLiteral("e_title")).str();
                }
            } else {
                lv_name->hide();
                lbl_fname1->hide();
                // With no employees the scope still becomes a single member, one with an empty
                // e-mail and name.
                g_SelectScope = 1;
                g_SelectEmail.clear();
                g_SelectName.clear();
            }
        } else {
            lv_name->hide();
            lbl_fname1->hide();
        }
    });
    refreshTopBar();
}

// A row outside the list, such as -1, finds no item and changes nothing. On pages other than day,
// week and month, only the chosen member and the top bar change.
void form_sch_left::MemberClicked(int row) {
    QTreeWidgetItem* item = lv_name->topLevelItem(row);
    if (!item)
        return;
    g_SelectScope = 1;
    g_SelectEmail = item->text(0);
    g_SelectName = item->text(1) + QStringLiteral(" - ") + item->text(2);
    refreshTopBar();
    // The page again for that member; the history keeps the member it was recorded with.
    const QDate d = CalendarDate();
    switch (g_PageNo) {
    case page::ScheduleDay:
        if (auto* list = formOf<form_sch_day>(FormId::form_sch_day))
            list->View(CreateDateCondition(d), 0, dayStart(d), g_RelatedPage);
        break;
    case page::ScheduleWeek:
    case page::ScheduleMonth:
        if (auto* view = formOf<RecordViewForm>(
                g_PageNo == page::ScheduleWeek ? FormId::form_sch_week : FormId::form_sch_month))
            view->View(QString(), 0, dayStart(d), g_RelatedPage);
        break;
    default:
        break;
    }
}
