#pragma once

#include "pages/common/boxes/recordbox.h"

class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {
class Contact;
}

namespace boxes {

// The contact tab's record box: name, nickname, account name and address, department and
// position, telephone, mobile, e-mail, fax, the role or relation, memo and schedule history.
class ContactBox : public RecordBox {
    Q_OBJECT
public:
    explicit ContactBox(QWidget* parent = nullptr);

    void fill(const records::Contact& contact);
    void setHistory(const QString& text);

    // The account id of the contact shown (what the forms read as OldAccountID).
    qint32 accountId() const { return m_accountId; }

    QLabel* lbl_con_name;
    QLineEdit* txt_con_name;
    QLabel* lbl_con_nickname;
    QLineEdit* txt_con_nickname;
    QLabel* lbl_con_account;
    QLineEdit* txt_con_account; // read-only: the account is changed on its own pages
    QLabel* lbl_con_title;
    QLineEdit* txt_con_title;
    QLabel* lbl_con_accaddr;
    QLineEdit* txt_con_accaddr; // read-only
    QLabel* lbl_con_tel;
    QLineEdit* txt_con_tel;
    QLabel* lbl_con_mobile;
    QLineEdit* txt_con_mobile;
    QLabel* lbl_con_email;
    QLineEdit* txt_con_email;
    QLabel* lbl_con_fax;
    QLineEdit* txt_con_fax;
    QLabel* lbl_con_part;
    QLineEdit* txt_con_part; // hidden unless the form shows the role or relation
    QTextEdit* rtxt_con_memo;
    QTextEdit* rtxt_con_sch;

private:
    qint32 m_accountId = 0;
};

} // namespace boxes
