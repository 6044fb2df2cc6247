/*
 * Shows a month as six rows of seven day cells by filling in the hooks of PeriodForm: which days
 * the period covers, what each cell is headed, which items it lists and what they cost. Cells are
 * numbered from 0, row by row, and firstBox ties the numbers to days of the month. The constructor
 * places the cells at their designed positions in twips. Each showing then fits them to the font
 * and the room available, starting again from the designed constants so that growth does not add
 * up.
 */
#include "pages/schedule/form_sch_month.h"

#include "core/dialogparts.h"
#include "core/dispatcher.h"
#include "core/pagehistory.h"
#include "core/schedulecondition.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>

using ui::twips;

namespace {

// Six weeks cover the longest case: a month of 31 days starting on a Sunday fills cells 6 to 36.
constexpr int kCells = 42;
constexpr int kShownItems = 4;
constexpr int kRows = 6;
constexpr int kLines = kShownItems + 1; // the items and " -->......"
// Tops of the six rows in twips, kept as a table because the steps differ slightly, 1350 or 1365.
// A cell and the date label of the next row take 1005 + 255 = 1260 of that step.
constexpr int kBoxTops[kRows] = {600, 1950, 3315, 4665, 6015, 7365};
constexpr int kBoxWidth = 1740;
constexpr int kBoxHeight = 1005;
constexpr int kLabelHeight = 255;
constexpr int kFormHeight = 8835;
constexpr int kFeeTop = 8520;

} // namespace

form_sch_month::form_sch_month(QWidget* parent)
    : PeriodForm(parent, FormId::form_sch_month,
                 {QStringLiteral("Sechule Month Err_SetQuery"),
                  QStringLiteral("Sechule Month Err_cbo_operation_Click"), QString()}) {
    lbl_month = new QLabel(this);
    lbl_month->setObjectName(QStringLiteral("lbl_month"));
    placeTwips(lbl_month, 240, 45, 1455, 255);
    QFont bold = font();
    bold.setBold(true);
    lbl_month->setFont(bold);
    lbl_month->hide();
    placeTwips(lbl_filter, 6570, 60, 480, 255);
    // On screen, option 2 stands between options 0 and 1.
    placeTwips(Opt_Filter[0], 7110, 45, 735, 255);
    placeTwips(Opt_Filter[2], 7875, 45, 750, 255);
    placeTwips(Opt_Filter[1], 8670, 45, 945, 255);
    placeTwips(Cbo_Operation, 9630, 0, 2730, 315);
    placeTwips(lbl_fee, 240, kFeeTop, 2670, kLabelHeight);
    placeTwips(lbl_outlay, 3015, kFeeTop, 1455, kLabelHeight);
    for (int i = 0; i < kCells; ++i) {
        // Cell 9 is column 2 of row 1, so its left is 240 + 3450 = 3690 and its top 1950. The
        // column step is 15 twips less than the box width, so neighbouring boxes overlap at their
        // edges.
        const int left = 240 + 1725 * (i % 7);
        const int top = kBoxTops[i / 7];
        addBox(left, top - kLabelHeight, left, top, kBoxWidth, kBoxHeight, kBoxWidth);
    }
}

int form_sch_month::RowGrowth(int lineHeight, int frame, int designedCell, int spare) {
    // With lines of 17, a frame of 2 and a cell of 67 pixels, 85 + 2 - 67 = 20 more are wanted.
    // Spare room of 120 allows 20 a row, but 60 allows only 10. A negative spare counts as 0,
    // which also keeps the upper bound of the clamp from falling below the lower one.
    const int wanted = kLines * lineHeight + frame - designedCell;
    return std::clamp(wanted, 0, std::max(spare, 0) / kRows);
}

// The first cell speaks for all of them. fillBox uses the same height for its lines, so the growth
// worked out in fitCells matches what is drawn.
int form_sch_month::lineHeight() const {
    return lst_listall.front()->fontMetrics().height();
}

void form_sch_month::EveryShow() {
    fitCells();
}

void form_sch_month::fitCells() {
    const QListWidget* cell = lst_listall.front();
    const int designed = twips(kFormHeight);
    // The room reaches from the form's top to the bottom of its parent. Without a parent it equals
    // the designed height, so nothing grows.
    const int room = parentWidget() ? parentWidget()->height() - y() : designed;
    const int grow =
        RowGrowth(lineHeight(), 2 * cell->frameWidth(), twips(kBoxHeight), room - designed);
    for (int i = 0; i < kCells; ++i) {
        const int row = i / 7;
        // Each row is pushed down by the growth of the rows above it: at 10 pixels a row, the last
        // one starts 50 lower and ends 60 lower, the same 60 that the cost labels and the form's
        // height get below.
        const int top = twips(kBoxTops[row]) + row * grow;
        lst_listall[i]->setGeometry(lst_listall[i]->x(), top, twips(kBoxWidth),
                                    twips(kBoxHeight) + grow);
        lbl_date[i]->move(lbl_date[i]->x(), top - twips(kLabelHeight));
    }
    const int feeTop = twips(kFeeTop) + kRows * grow;
    lbl_fee->move(lbl_fee->x(), feeTop);
    lbl_outlay->move(lbl_outlay->x(), feeTop);
    resize(width(), designed + kRows * grow);
}

void form_sch_month::FirstShow() {
    lbl_month->show();
    PeriodForm::FirstShow();
}

void form_sch_month::periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const {
    first = QDate(day.year(), day.month(), 1);
    // The first day is already counted, so a month of 30 days ends 29 days after it.
    last = first.addDays(DaysOfMonth(day.year(), day.month()) - 1);
    firstBox = first.dayOfWeek() - 1; // Monday first
}

void form_sch_month::showPeriod(const QDate& first, const QDate& last, int firstBox) {
    const char* names[] = {"星期一", "星期二", "星期三", "星期四", "星期五", "星期六", "星期日"};
    // For 30 days starting on a Wednesday, firstBox is 2 and lastBox 31. Box 31 then shows day 31
    // - 2 + 1 = 30, and 31 % 7 = 3 names it a Thursday.
    const int lastBox = firstBox + int(first.daysTo(last));
    const QDate today = TodayDate().date();
    for (int i = 0; i < kCells; ++i) {
        const bool inMonth = i >= firstBox && i <= lastBox;
        lbl_date[i]->setText(inMonth ? QStringLiteral("%1 %2-%3")
                                           .arg(QString::fromUtf8(names[i % 7]))
                                           .arg(first.month())
                                           .arg(i - firstBox + 1)
                                     : QString());
        lst_listall[i]->setEnabled(inMonth);
    }
    for (QDate& d : m_boxDates)
        d = today; // a day of the month replaces it once its items are in
}

// Of six items, the first four give their subjects, the fifth gives the line for more, and the
// sixth adds no line. The loop still runs to the end because the cost takes in the items that are
// not listed.
qint64 form_sch_month::fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) {
    qint64 cost = 0;
    for (size_t k = 0; k < items.size(); ++k) {
        const schedule::PeriodItem* item = items[k];
        if (k < kShownItems || k == kShownItems) {
            auto* line = new QListWidgetItem(k < kShownItems ? u' ' + item->subject.str() : kMore,
                                             lst_listall[box]);
            // The line for more carries the id of the fifth item, the first one without a subject
            // line.
            line->setData(Qt::UserRole, item->id);
            // Lines as high as the font, so that a cell holds its five.
            line->setSizeHint(QSize(0, lineHeight()));
        }
        // Only items known not to repeat count towards the month's cost.
        if (!item->again.isNull() && item->again.toLong() == 0)
            cost += schedule::OutlayOf(*item);
    }
    return cost;
}

void form_sch_month::afterItems(const QDate& day) {
    lbl_month->setText(QStringLiteral("%1年 %2月").arg(day.year()).arg(day.month()));
}
