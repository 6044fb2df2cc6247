#pragma once

#include "core/pageform.h"
#include "core/pagehooks.h"
#include "pages/schedule/periodquery.h"
#include "pages/schedule/schviews.h"

#include <QDate>
#include <QList>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;

// What the week view and the month view share: day boxes that list one member's items of each
// day, the open/done filter, the operations on the items shown (which the view marks), the cost
// total, and a click in a box that moves the calendar (a second one soon after, by the program's
// clock, opens the day list on the selected item or the item page of the day).
class PeriodForm : public PageWidget<RecordViewForm>,
                   public SchedulePeriodView,
                   public DataControlForm {
public:
    // The page entry: the left pane's members and calendar (set to `pDate`), all items, the
    // period holding `pDate`.
    void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override;
    // Fills the period holding `day`: its items, marked, and their cost.
    void SetQuery(const QDate& day) override;
    // The operation combo's items.
    void InitInterface();
    // Lets the view's connection go before the database is compacted; the next refresh opens
    // one again.
    void Close_Adodc() override;

    // User actions, also callable from tests: a filter option (0 all, 1 open, 2 done), an
    // operation by its item data, a mouse-up in box `box`.
    void FilterChosen(int index);
    void OperationChosen(int itemData);
    void BoxReleased(int box);

    const QList<QDate>& BoxDates() const { return m_boxDates; }
    // The team ids of the items listed (and marked).
    const std::vector<qint64>& Shown() const { return m_shown; }

    QLabel* lbl_filter = nullptr;
    QRadioButton* Opt_Filter[3] = {};
    QComboBox* Cbo_Operation = nullptr;
    QLabel* lbl_fee = nullptr;
    QLabel* lbl_outlay = nullptr;
    QList<QLabel*> lbl_date;
    QList<QListWidget*> lst_listall;

protected:
    struct Texts {
        QString setQueryTag, operationTag, comboLeftText;
    };
    PeriodForm(QWidget* parent, FormId id, Texts texts);

    // Builds box `i` (its day label and list) at twips.
    void addBox(int labelLeft, int labelTop, int boxLeft, int boxTop, int width, int height,
                int labelWidth);
    // The period's days: the first and the last, and the box of the first.
    virtual void periodOf(const QDate& day, QDate& first, QDate& last, int& firstBox) const = 0;
    // Before the items: the captions of the period and of each box.
    virtual void showPeriod(const QDate& first, const QDate& last, int firstBox) = 0;
    // The items of one day into its box; returns the cost they add (ten-thousandths).
    virtual qint64 fillBox(int box, const std::vector<const schedule::PeriodItem*>& items) = 0;
    // The caption a period shows once its items are in.
    virtual void afterItems(const QDate&) {}

    void FirstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QList<QDate> m_boxDates; // the day of each box

private:
    void doubleClick(int box);
    // The view's own connection, kept open between refreshes like a list's data control.
    Connection& connection();

    Texts m_texts;
    std::shared_ptr<Connection> m_conn;
    QString m_connPath;
    std::vector<qint64> m_shown;
    double m_lastUpTime = 0;
    int m_lastUpBox = 0;
};
