/*
 * Runs the refresh and the user actions that the period views have in common. View prepares the
 * left pane, resets the filter and calls SetQuery, which reads the whole period once, marks its
 * items, keeps their team ids in m_shown and deals them out day by day to the derived class's
 * fillBox. A filter choice runs SetQuery again, and an operation works on m_shown. Mouse releases
 * arrive through eventFilter and use m_boxDates to turn a box into a day. The derived constructor
 * has to add its boxes before the first refresh, because SetQuery writes to them by index.
 */
#include "pages/schedule/periodform.h"

#include "core/dialogparts.h"
#include "core/dispatcher.h"
#include "core/global.h"
#include "core/guarded.h"
#include "core/pagehistory.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "core/progress.h"
#include "core/schedulecondition.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/schoperations.h"
#include "platform/db/connection.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

using ui::twips;

namespace {

form_sch_left* leftPane() {
    // The cast yields null when there is no form or it is of another class, so callers test the
    // result before using it.
    return dynamic_cast<form_sch_left*>(pageForms().form(FormId::form_sch_left));
}

constexpr int kCostGap = 60; // twips between the cost caption and the total

QDateTime dayStart(const QDate& d) {
    // Midnight in UTC exists on every date, whereas a local time zone can skip it when the clocks
    // change.
    return QDateTime(d, QTime(0, 0), Qt::UTC);
}

} // namespace

PeriodForm::PeriodForm(QWidget* parent, FormId id, Texts texts)
    : PageWidget<RecordViewForm>(parent, id, 12600, 8835)
    , m_texts(std::move(texts)) {
    setPageLook(this);

    lbl_filter = new QLabel(QStringLiteral("显示"), this);
    lbl_filter->setObjectName(QStringLiteral("lbl_filter"));
    lbl_filter->hide();
    const char* options[] = {"全部", "未完成", "完成"};
    for (int i = 0; i < 3; ++i) {
        Opt_Filter[i] = new QRadioButton(QString::fromUtf8(options[i]), this);
        Opt_Filter[i]->setObjectName(QStringLiteral("Opt_Filter_%1").arg(i));
        Opt_Filter[i]->hide();
        // clicked is emitted for a user's click but not for setChecked, so checking an option from
        // code does not start another query.
        connect(Opt_Filter[i], &QRadioButton::clicked, this, [this, i] { FilterChosen(i); });
    }
    Opt_Filter[0]->setChecked(true);
    Cbo_Operation = new QComboBox(this);
    Cbo_Operation->setObjectName(QStringLiteral("Cbo_Operation"));
    Cbo_Operation->setPlaceholderText(schedule::kOperationPrompt);
    Cbo_Operation->installEventFilter(this);
    Cbo_Operation->hide();
    // activated reports only a user's choice, so setting the index to -1 from code does not run an
    // operation.
    connect(Cbo_Operation, &QComboBox::activated, this,
            [this](int index) { OperationChosen(Cbo_Operation->itemData(index).toInt()); });
    lbl_fee = new QLabel(QStringLiteral("相关费用(不包括循环重复事件)："), this);
    lbl_fee->setObjectName(QStringLiteral("lbl_fee"));
    lbl_fee->hide();
    lbl_outlay = new QLabel(this);
    lbl_outlay->setObjectName(QStringLiteral("lbl_outlay"));
    QFont italic = pageFont();
    italic.setItalic(true);
    lbl_outlay->setFont(italic);
    QPalette blue = lbl_outlay->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    lbl_outlay->setPalette(blue);
    lbl_outlay->hide();
}

void PeriodForm::addBox(int labelLeft, int labelTop, int boxLeft, int boxTop, int width, int height,
                        int labelWidth) {
    // The count before appending is the new box's index. lbl_date, lst_listall and m_boxDates grow
    // together here and must stay the same length, as the other methods use one index for all
    // three.
    const int i = int(lst_listall.size());
    auto* label = new QLabel(this);
    label->setObjectName(QStringLiteral("lbl_date_%1").arg(i));
    placeTwips(label, labelLeft, labelTop, labelWidth, 255);
    label->hide();
    lbl_date << label;
    auto* box = new QListWidget(this);
    box->setObjectName(QStringLiteral("lst_listall_%1").arg(i));
    placeTwips(box, boxLeft, boxTop, width, height);
    // A line longer than its box is cut at the edge; only more lines than fit scroll.
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    box->setTextElideMode(Qt::ElideNone);
    // Every line is one line of the box's font: the box lays its lines out from the first one's
    // size instead of shaping every line's text before it draws the few it shows.
    box->setUniformItemSizes(true);
    // Mouse events in a list go to its viewport but focus events go to the list itself, so the
    // filter is installed on both.
    box->viewport()->installEventFilter(this);
    box->installEventFilter(this);
    box->hide();
    lst_listall << box;
    // A starting value that gives the index a valid date until SetQuery assigns the box its day.
    m_boxDates << TodayDate().date();
}

void PeriodForm::FirstShow() {
    // The cost caption whole in the font in use, the total clear of its colon.
    growToText(lbl_fee);
    // QRect::right() is left + width - 1, hence the added 1: a caption at 16 that is 178 wide has
    // right() 193 and ends before 194. The max below moves the total only to the right, and only
    // when the grown caption would reach it.
    const int clear = lbl_fee->geometry().right() + 1 + twips(kCostGap);
    lbl_outlay->move(std::max(lbl_outlay->x(), clear), lbl_outlay->y());
    for (QWidget* w :
         std::initializer_list<QWidget*>{lbl_filter, Opt_Filter[0], Opt_Filter[1], Opt_Filter[2],
                                         Cbo_Operation, lbl_fee, lbl_outlay})
        w->show();
    for (int i = 0; i < lst_listall.size(); ++i) {
        lbl_date[i]->show();
        lst_listall[i]->show();
    }
    InitInterface();
}

void PeriodForm::InitInterface() {
    Cbo_Operation->clear();
    const QStringList items = schedule::OperationItems();
    // The item data is the position, which is the number RunOperation expects.
    for (int i = 0; i < items.size(); ++i)
        Cbo_Operation->addItem(items[i], i);
    // The prompt is set again because eventFilter may have replaced it with comboLeftText. It
    // shows only while no item is current, hence the index -1.
    Cbo_Operation->setPlaceholderText(schedule::kOperationPrompt);
    Cbo_Operation->setCurrentIndex(-1);
}

void PeriodForm::View(const QString&, int, const QDateTime& pDate, int) {
    if (form_sch_left* left = leftPane()) {
        left->Set_NameList(g_PageNo);
        left->SetCalendarDate(pDate.date());
    }
    // Has to precede SetQuery, which reads the filter from this global.
    g_SchFilter = 0;
    SetQuery(pDate.date());
}

void PeriodForm::SetQuery(const QDate& day) {
    g_CurTasID = 0;
    QDate first, last;
    int firstBox = 0;
    periodOf(day, first, last, firstBox);
    // The captions change and the boxes are emptied before the read, so a read that fails leaves
    // empty boxes under the new dates, not the items of the former period.
    showPeriod(first, last, firstBox);
    for (QListWidget* box : lst_listall)
        box->clear();
    Guarded(m_texts.setQueryTag, [&] {
        Connection& conn = connection();
        const std::vector<schedule::PeriodItem> items =
            schedule::PeriodItems(conn, g_SelectEmail, first, last, g_SchFilter);
        form_sch_day::ShowFilter(Opt_Filter, g_SchFilter);
        std::vector<qint64> shown;
        // A repeating item occurs once for each day it falls on, so its team id can be in this
        // list several times. MarkOnly and LinkedRecordsCondition each drop the duplicates.
        for (const schedule::PeriodItem& item : items)
            shown.push_back(item.teamId);
        // The operations act on exactly the items of the period on screen.
        schedule::MarkOnly(conn, shown);
        // Kept even when MarkOnly returns false because the database refuses writes: the
        // operations use this list, not the stored marks.
        m_shown = std::move(shown);
        qint64 cost = 0;
        size_t at = 0;
        // Both ends count: Monday to Sunday is 6 + 1 = 7 days.
        const int days = int(first.daysTo(last)) + 1;
        ProgressRun progress(days);
        for (int i = 0; i < days; ++i) {
            const QDate d = first.addDays(i);
            m_boxDates[firstBox + i] = d;
            std::vector<const schedule::PeriodItem*> ofDay;
            // One pass serves all the days because PeriodItems returns the items sorted by day;
            // `at` never goes back. The pointers stay valid because `items` is not changed while
            // they are in use.
            for (; at < items.size() && items[at].day == d; ++at)
                ofDay.push_back(&items[at]);
            cost += fillBox(firstBox + i, ofDay);
            progress.step(i + 1);
        }
        lbl_outlay->setText(form_sch_day::OutlayText(cost));
        afterItems(day);
    });
}

Connection& PeriodForm::connection() {
    // Reopens after Close_Adodc or when g_ConnString has changed. The old connection is let go
    // first, and the path is recorded only once the open has succeeded, so a failed open leaves
    // m_conn empty and the next call tries again.
    if (!m_conn || m_connPath != g_ConnString) {
        m_conn.reset();
        m_conn = Connection::open(g_ConnString, Reading::Cache);
        m_connPath = g_ConnString;
    }
    return *m_conn;
}

void PeriodForm::Close_Adodc() {
    m_conn.reset();
}

void PeriodForm::FilterChosen(int index) {
    g_SchFilter = index;
    // The period is found again from the date in g_History, and the new filter must already be
    // stored when SetQuery runs.
    if (index >= 0 && index <= 2)
        SetQuery(g_History.c_Date.date());
}

void PeriodForm::OperationChosen(int itemData) {
    Guarded(m_texts.operationTag, [&] {
        schedule::RunOperation(itemData, m_shown, QStringLiteral("您没有选择相应的记录!"), this);
    });
    // Brings the prompt back once the operation has run.
    Cbo_Operation->setCurrentIndex(-1);
}

void PeriodForm::BoxReleased(int box) {
    if (box < 0 || box >= lst_listall.size() || !lst_listall[box]->isEnabled())
        return;
    if (form_sch_left* left = leftPane())
        left->SetCalendarDate(m_boxDates[box]);
    const QTime now = ui::clock().now().time();
    const double seconds = now.msecsSinceStartOfDay() / 1000.0;
    // Two releases in the same box less than 0.3 seconds apart count as a double click: 36000.00
    // and 36000.25 do, 36000.00 and 36000.40 do not. The box is compared too, so quick clicks on
    // two different days only move the calendar.
    if (seconds - m_lastUpTime < 0.3 && box == m_lastUpBox)
        doubleClick(box);
    m_lastUpTime = seconds;
    m_lastUpBox = box;
}

void PeriodForm::doubleClick(int box) {
    QListWidget* list = lst_listall[box];
    const QList<QListWidgetItem*> selected = list->selectedItems();
    const QDate d = m_boxDates[box];
    if (selected.isEmpty()) {
        // The item page of the day in a copy of the period's entry: Back returns to the period.
        G_VIEW(view_mode::CopyCurrent, page::ScheduleDetail, QStringLiteral("  WHERE tas_id=-1"), 0,
               dayStart(d), -1, g_SelectScope, g_SelectEmail);
        return;
    }
    // The id is the one fillBox stored with the line.
    G_VIEW(view_mode::Record, page::ScheduleDay, CreateDateCondition(d),
           selected.front()->data(Qt::UserRole).toInt(), dayStart(d), 0, g_SelectScope,
           g_SelectEmail);
}

bool PeriodForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Cbo_Operation) {
        // Operations are chosen with the mouse; typing chooses nothing.
        if (event->type() == QEvent::KeyPress)
            return true;
        if (event->type() == QEvent::FocusOut && !m_texts.comboLeftText.isEmpty())
            Cbo_Operation->setPlaceholderText(m_texts.comboLeftText);
    }
    for (int i = 0; i < lst_listall.size(); ++i) {
        // The event still goes on to the list afterwards. The list selects on the press, so the
        // selection is already current when BoxReleased looks at it.
        if (watched == lst_listall[i]->viewport() && event->type() == QEvent::MouseButtonRelease)
            BoxReleased(i);
        // A line picked in one day does not stay highlighted after the user moves to another box.
        if (watched == lst_listall[i] && event->type() == QEvent::FocusOut)
            lst_listall[i]->clearSelection();
    }
    return PageWidget<RecordViewForm>::eventFilter(watched, event);
}
