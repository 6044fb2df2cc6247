#pragma once

#include "pages/common/boxes/recordbox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {
class Account;
}

namespace boxes {

// The account tab's record box: name, telephone, fax, web site, type, industry, region, address,
// the part in the current opportunity, memo and schedule history.
class AccountBox : public RecordBox {
    Q_OBJECT
public:
    explicit AccountBox(QWidget* parent = nullptr);

    void fill(const records::Account& account);
    void setHistory(const QString& text);

    QLabel* lbl_acc_name;
    QLineEdit* txt_acc_name;
    QLabel* lbl_acc_tel;
    QLineEdit* txt_acc_tel;
    QLabel* lbl_acc_fax;
    QLineEdit* txt_acc_fax;
    QLabel* lbl_acc_web;
    QLineEdit* txt_acc_web;
    QLabel* lbl_acc_type;
    QComboBox* cbo_acc_type;
    QLabel* lbl_acc_industry;
    QComboBox* cbo_acc_industry;
    QLabel* lbl_acc_region;
    QComboBox* cbo_acc_region;
    QLabel* lbl_acc_address;
    QLineEdit* txt_acc_address;
    QLabel* lbl_acc_part;
    QLineEdit* txt_acc_part; // hidden unless the form shows the part in an opportunity
    QTextEdit* rtxt_acc_memo;
    QTextEdit* rtxt_acc_sch;
};

} // namespace boxes
