/*
 * Fits the shared period view to one week. The constructor lays out seven day boxes, and the
 * overrides answer the calls PeriodForm makes on each refresh: periodOf gives the Monday and
 * Sunday around a day, showPeriod writes the captions, and fillBox lists one day's items and
 * returns what they cost. Box 0 is Monday, so a box's index is also its offset in days from the
 * first date.
 */
#include "pages/schedule/form_sch_week.h"

#include "core/dialogparts.h"
#include "core/dispatcher.h"
#include "platform/db/variant.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

namespace {

QString longDay(const QDate& d) {
    return QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
}

} // namespace

form_sch_week::form_sch_week(QWidget* parent)
    : PeriodForm(parent, FormId::form_sch_week,
                 {QStringLiteral(" Schecule Week Err_SetQuery"),
                  QStringLiteral("Schedule Week Err_cbo_operation_Click"),
                  QStringLiteral("更多功能选项")}) {
    lbl_weekday = new QLabel(this);
    lbl_weekday->setObjectName(QStringLiteral("lbl_weekday"));
    placeTwips(lbl_weekday, 240, 45, 3495, 255);
    QFont bold = font();
    bold.setBold(true);
    lbl_weekday->setFont(bold);
    lbl_weekday->hide();
    // The base constructor has already created these widgets; only their places are set here.
    // Opt_Filter[2] stands left of Opt_Filter[1], so the order on screen is all, done, open, while
    // the indexes stay the filter values.
    placeTwips(lbl_filter, 6645, 30, 480, 255);
    placeTwips(Opt_Filter[0], 7155, 30, 735, 255);
    placeTwips(Opt_Filter[2], 7935, 30, 705, 255);
    placeTwips(Opt_Filter[1], 8655, 30, 945, 255);
    placeTwips(Cbo_Operation, 9615, 0, 2730, 315);
    placeTwips(lbl_fee, 240, 8565, 2670, 255);
    placeTwips(lbl_outlay, 2910, 8580, 1455, 255);
    // Monday to Thursday in two rows, Friday below on the left, Saturday and Sunday on its right.
    const int boxes[7][6] = {
        {240, 345, 240, 600, 6045, 2370},     {6270, 360, 6270, 600, 6045, 2370},
        {240, 3030, 240, 3285, 6045, 2370},   {6270, 3030, 6270, 3285, 6045, 2370},
        {240, 5700, 240, 5955, 6045, 2565},   {6270, 5700, 6270, 5955, 6045, 1155},
        {6270, 7110, 6270, 7365, 6045, 1155},
    };
    // addBox numbers a box by how many exist already, so the order of the rows above decides which
    // weekday a box holds.
    for (const auto& b : boxes)
        addBox(b[0], b[1], b[2], b[3], b[4], b[5], 6045);
}

void form_sch_week::FirstShow() {
    lbl_weekday->show();
    PeriodForm::FirstShow();
}

QString form_sch_week::LineOf(const schedule::PeriodItem& item) {
    const bool repeats = !item.again.isNull() && item.again.toLong() == 1;
    // An item without a time is listed at midnight.
    const QString time =
        vdate::hourMinute(item.time.isNull() ? QTime(0, 0) : item.time.toDate().time());
    return (repeats ? QStringLiteral("*") : QStringLiteral(" ")) + time + QStringLiteral("    ") +
           item.subject.str();
}

void form_sch_week::periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const {
    // dayOfWeek runs from 1 for Monday to 7 for Sunday: a Wednesday moves back 1 - 3 = -2 days, a
    // Sunday 1 - 7 = -6, and a Monday stays.
    first = day.addDays(1 - day.dayOfWeek());
    last = first.addDays(6);
    firstBox = 0;
}

void form_sch_week::showPeriod(const QDate& first, const QDate& last, int) {
    lbl_weekday->setText(longDay(first) + u'~' + longDay(last));
    const char* names[] = {"星期一 ", "星期二 ", "星期三 ", "星期四 ",
                           "星期五 ", "星期六 ", "星期日 "};
    for (int i = 0; i < 7; ++i)
        lbl_date[i]->setText(QString::fromUtf8(names[i]) + longDay(first.addDays(i)));
}

qint64 form_sch_week::fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) {
    qint64 cost = 0;
    for (const schedule::PeriodItem* item : items) {
        // Constructing the line with the list as parent appends it and gives the list ownership,
        // so clearing the box deletes it. The id stored under Qt::UserRole is what doubleClick
        // reads to open the item.
        auto* line = new QListWidgetItem(LineOf(*item), lst_listall[box]);
        line->setData(Qt::UserRole, item->id);
        // Only repeating items are left out of the week's cost (an unknown repetition counts).
        if (item->again.isNull() || item->again.toLong() != 1)
            cost += schedule::OutlayOf(*item);
    }
    return cost;
}
