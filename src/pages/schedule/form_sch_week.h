#pragma once

#include "pages/schedule/periodform.h"

// The schedule week view (page 33): one member's items of a Monday-to-Sunday week in seven day
// boxes, repeating items marked "*", with the week's cost of the items that do not repeat.
class form_sch_week : public PeriodForm {
public:
    explicit form_sch_week(QWidget* parent);

    // A box's line for an item: the repeat marker, the time of day and the subject.
    static QString LineOf(const schedule::PeriodItem& item);

    QLabel* lbl_weekday = nullptr;

protected:
    void FirstShow() override;
    void periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const override;
    void showPeriod(const QDate& first, const QDate& last, int firstBox) override;
    qint64 fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) override;
};
