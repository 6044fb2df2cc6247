#pragma once

#include "pages/common/detailform.h"
#include "records/task.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextEdit;

// The schedule item detail form: one item with its subject, description, start date and time,
// importance, tag, type, cost, the remind, done and private flags and its repeat rule (repeat
// flag, cycle, closing date). It is the item page 31 above the related form, and the lower area
// of the day list while that shows details; the items it steps through are the day list's rows.
// Display only: what is typed into its boxes is never stored.
class form_sch_detail : public RecordDetailForm {
public:
    explicit form_sch_detail(QWidget* parent = nullptr);

    // The item page's entry: the calendar set to `pDate` and the member list hidden, then the
    // day list bound to the condition with the item `pRecordID` (or its first row) shown.
    void View(const QString& pStrCondition, int pRecordID, const QDateTime& pDate,
              int pRelatedPage) override;
    // Field captions from the schedule list-column settings.
    void InitInterface() override;
    // Loads the item of member id `ID` and member e-mail `pE_Email` (0: an empty item, today at
    // the present time) and shows it; it becomes the current item.
    // False, leaving the record shown and its object as they were, when it could not be read
    // (that was reported).
    bool ShowTask(qint32 ID, const QString& pE_Email);
    bool ShowRecord(qint32 id, const QString& email) override { return ShowTask(id, email); }

    // The text of a repeat cycle in `cbo_repeat`.
    static QString CycleText(int cycle);

    // The item shown; the comment operations keep its comments.
    records::Task tasObj;

    QLabel* lbl_subject;
    QLineEdit* txt_subject;
    QTextEdit* rtxt_description;
    QLabel* lbl_date;
    QDateEdit* DT_date;
    QLabel* lbl_time;
    QComboBox* cbo_time;
    QLabel* lbl_importance;
    QComboBox* cbo_importance;
    QLabel* lbl_outlay;
    QLineEdit* txt_outlay;
    QLabel* lbl_tag;
    QComboBox* cbo_tag;
    QLabel* lbl_type;
    QComboBox* cbo_type;
    QCheckBox* chk_remind;
    QCheckBox* chk_close;
    QCheckBox* chk_private;
    QCheckBox* chk_repeat;
    QLabel* lbl_repeat;
    QComboBox* cbo_repeat;
    QLabel* lbl_date_close;
    QDateEdit* DT_date_close;

protected:
    void FirstShow() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString recordComments() const override { return tasObj.MyComments; }
    void setRecordComments(const QString& comments) override { tasObj.MyComments = comments; }

private:
    QDateEdit* datePicker(const char* name, int left, int top);
    QCheckBox* checkBox(const char* name, const QString& text, int left, int top, int width);
    void repeatShown(bool repeats);
};
