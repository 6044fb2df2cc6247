#pragma once

#include "pages/common/detailform.h"
#include "records/opportunity.h"

class LinkLabel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class TagPicker;

// The opportunity detail form: one opportunity with all its fields, on the detail page 2 above
// the related form, and under the opportunity list while the lower area shows details. The
// opportunity shown is always the current row of the opportunity list, which the paging links
// move. Display only: what is typed into its boxes is never stored. Besides the fields it offers
// the leader's review comments and a tag check-list from the tag pick list.
class form_opp_detail : public RecordDetailForm {
public:
    explicit form_opp_detail(QWidget* parent = nullptr);
    ~form_opp_detail() override;

    // Field captions from the opportunity list-column settings, the probability list from the
    // pick list; the tag list closed.
    void InitInterface() override;
    // Loads the opportunity of member id `ID` and member e-mail `pE_Email` (0: an empty
    // opportunity) and shows it; it becomes the current opportunity.
    // False, leaving the record shown and its object as they were, when it could not be read
    // (that was reported).
    bool ShowOpportunity(qint32 ID, const QString& pE_Email);
    bool ShowRecord(qint32 id, const QString& email) override { return ShowOpportunity(id, email); }

    // The opportunity shown; the comment operations keep its comments.
    records::Opportunity oppObj;
    TagPicker* tagPicker() const { return m_tags; }

    QLabel* lbl_opportunity;
    QLineEdit* txt_opportunity;
    QLabel* lbl_tag;
    QLineEdit* txt_tag;
    LinkLabel* img_tag;
    QListWidget* Lst_tag;
    QLabel* lbl_revenue1;
    QLineEdit* txt_revenue1;
    QLabel* lbl_revenue2;
    QLineEdit* txt_revenue2;
    QTextEdit* rtxt_description;
    QLabel* lbl_stage;
    QComboBox* cbo_stage;
    QLabel* lbl_probability;
    QComboBox* cbo_probability;
    QLabel* lbl_importance;
    QComboBox* cbo_importance;
    QLabel* lbl_type;
    QComboBox* cbo_type;
    QLabel* lbl_industry;
    QComboBox* cbo_industry;
    QLabel* lbl_region;
    QComboBox* cbo_region;
    QLabel* lbl_date_create;
    QLineEdit* txt_date_create;
    QLabel* lbl_date_end;
    QDateEdit* DT_date_end;
    QLabel* lbl_date_recent;
    QLineEdit* txt_date_recent;
    QCheckBox* chk_private;

protected:
    void FirstShow() override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    QString recordComments() const override { return oppObj.MyComments; }
    void setRecordComments(const QString& comments) override { oppObj.MyComments = comments; }

private:
    QLabel* fieldLabel(const char* name, const char* field, int left, int top);
    QLineEdit* textBox(const char* name, int left, int top, int width, int maxLength);
    QComboBox* optionCombo(const char* name, const char* option, int left, int top);

    QList<QWidget*> m_fields; // revealed by the first showing
    TagPicker* m_tags = nullptr;
};
