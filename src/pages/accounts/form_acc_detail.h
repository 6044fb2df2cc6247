#pragma once

#include "pages/common/detailform.h"
#include "records/account.h"

class LinkLabel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextEdit;
class TagPicker;

// The account detail form: one account with all its fields, on the account detail page (page 11)
// above the related form, and under the account list while the lower area shows details. The
// account shown is always the current row of the account list, which the paging links move.
// Display only: what is typed into its boxes is never stored. Besides the fields it offers a
// web search for the name, a map search for the address, the leader's review comments and a tag
// check-list from the tag pick list.
class form_acc_detail : public RecordDetailForm {
public:
    explicit form_acc_detail(QWidget* parent = nullptr);
    ~form_acc_detail() override;

    // Field captions from the account list-column settings; the tag list closed.
    void InitInterface() override;
    // Loads the account of member id `ID` and member e-mail `pE_Email` (0: an empty account)
    // and shows it; it becomes the current account's name and id.
    // False, leaving the record shown and its object as they were, when it could not be read
    // (that was reported).
    bool ShowAccount(qint32 ID, const QString& pE_Email);
    bool ShowRecord(qint32 id, const QString& email) override { return ShowAccount(id, email); }

    // The web search for the name and the map search for the address.
    void SearchAccount();
    void SearchAddress();

    // The account shown; the comment operations keep its comments.
    records::Account accObj;
    TagPicker* tagPicker() const { return m_tags; }

    QLabel* lbl_account;
    QLineEdit* txt_subject;
    LinkLabel* Img_Search_Account;
    QLabel* lbl_tag;
    QLineEdit* txt_tag;
    LinkLabel* Img_tag;
    QListWidget* Lst_tag;
    QLabel* lbl_tel;
    QLineEdit* txt_tel;
    QLabel* lbl_fax;
    QLineEdit* txt_fax;
    QTextEdit* rtxt_description;
    QLabel* lbl_web;
    QLineEdit* txt_website;
    QLabel* lbl_zip;
    QLineEdit* txt_zipcode;
    QLabel* lbl_address;
    QLineEdit* txt_address;
    LinkLabel* Img_Search_Address;
    QLabel* lbl_importance;
    QComboBox* cbo_importance;
    QLabel* lbl_relation;
    QComboBox* cbo_relation;
    QLabel* lbl_industry;
    QComboBox* cbo_industry;
    QLabel* lbl_region;
    QComboBox* cbo_region;
    QLabel* lbl_type;
    QComboBox* cbo_type;
    QLabel* lbl_createdate;
    QLineEdit* txt_date_create;
    QLabel* lbl_recentdate;
    QLineEdit* txt_date_recent;
    QCheckBox* chk_private;

protected:
    void FirstShow() override;
    void mousePressEvent(QMouseEvent* event) override;
    QString recordComments() const override { return accObj.MyComments; }
    void setRecordComments(const QString& comments) override { accObj.MyComments = comments; }

private:
    TagPicker* m_tags = nullptr;
};
