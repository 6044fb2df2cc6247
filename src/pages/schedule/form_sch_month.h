#pragma once

#include "pages/schedule/periodform.h"

// The schedule month view (page 34): one member's items of a month in 42 day cells, Monday first,
// up to four items a cell and " -->......" for more; cells outside the month are blank and take
// no clicks. The month's cost counts the items that do not repeat.
class form_sch_month : public PeriodForm {
public:
    explicit form_sch_month(QWidget* parent);

    static inline const QString kMore = QStringLiteral(" -->......");

    QLabel* lbl_month = nullptr;

protected:
    void FirstShow() override;
    void periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const override;
    void showPeriod(const QDate& first, const QDate& last, int firstBox) override;
    qint64 fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) override;
    void afterItems(const QDate& day) override;
};
