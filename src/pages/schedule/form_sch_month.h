#pragma once

#include "pages/schedule/periodform.h"

// The schedule month view (page 34): one member's items of a month in 42 day cells, Monday first,
// up to four items a cell and " -->......" for more; cells outside the month are blank and take
// no clicks. The month's cost counts the items that do not repeat.
class form_sch_month : public PeriodForm {
public:
    explicit form_sch_month(QWidget* parent);

    static inline const QString kMore = QStringLiteral(" -->......");

    // How many pixels each row of cells grows so that a cell shows its five lines of
    // `lineHeight` inside a frame of `frame` pixels (both edges), given the designed cell
    // height and the `spare` pixels below the designed form that the page area still has. A
    // row never shrinks, and the six rows together never take more than the spare room.
    static int RowGrowth(int lineHeight, int frame, int designedCell, int spare);
    // The height of a cell's line in the cells' font.
    int lineHeight() const;

    QLabel* lbl_month = nullptr;

protected:
    void FirstShow() override;
    void EveryShow() override;
    void periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const override;
    void showPeriod(const QDate& first, const QDate& last, int firstBox) override;
    qint64 fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) override;
    void afterItems(const QDate& day) override;

private:
    // Lays the cells out so that, where the page area has the room, each shows all its lines:
    // the substitute of the cells' font may be taller than the one the cells were drawn for.
    void fitCells();
};
