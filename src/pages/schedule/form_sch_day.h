#pragma once

#include "core/pagehooks.h"
#include "pages/common/listform.h"

#include <QDate>

class QRadioButton;
class form_sch_left;

// The schedule day list (page 32): one member's items of the calendar's date, repeating items
// included, or the items of a keyword search or of a link; above the grid the cost subtotal of
// the non-repeating items, the open/done filter, the select links and the operations on the
// marked items. Hidden, it is also the cursor that the item page (31) steps through.
//
// It is a list form of the shared framework that the dispatcher shows as a record page.
class form_sch_day : public listpages::ListForm, public RecordViewForm {
public:
    explicit form_sch_day(QWidget* parent);

    // Lets the list go before the database is compacted.
    void Close_Adodc() override { ListForm::Close_Adodc(); }

    // The page entry: the left pane's member list and calendar (set to `pDate`), the filter back
    // to all items, the list of the condition, and in the lower area the item `pRecordID` of the
    // member the history names, or the first row for 0. An item not in the list leaves the page
    // with no current item.
    void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override;
    // The list framework's entry, for callers that hold a list form: the same as above (the day
    // list always shows one member, whom the left pane chooses).
    void View(int pPageNo, const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage, int pSelectScope, const QString& pEmail) override;

    // The cost subtotal shown: the outlays of the rows passing the filter whose item does not
    // repeat (tas_again 0), in ten-thousandths; a Null outlay counts 0.
    qint64 DayOutlay() const;
    // The subtotal as shown: no currency sign, no grouping, no trailing zeros.
    static QString OutlayText(qint64 tenThousandths);

    // The filter options (0 all items, 1 open items, 2 done items), also callable from tests.
    void FilterChosen(int index);
    // Shows `filter` as the chosen option, as a list of the day, the week or the month applies
    // it: a new page or member resets the filter to all items.
    static void ShowFilter(QRadioButton* const (&options)[3], int filter);

    // Controls beyond the list framework's.
    QLabel* lbl_fee = nullptr;
    QLabel* lbl_day_outlay = nullptr;
    QLabel* lbl_filter = nullptr;
    QRadioButton* Opt_Filter[3] = {};

protected:
    void FirstShow() override;
    void onListBound() override;
    QStringList operationItems() const override;
    void runOperation(int itemData, Recordset& marked) override;
    void openDetailPage(int mode, const QString& condition, qint32 id) override;

private:
    form_sch_left* left() const;
    // Applies the filter kind g_SchFilter to the list and shows the subtotal of what passes it.
    void applyFilter();
};
