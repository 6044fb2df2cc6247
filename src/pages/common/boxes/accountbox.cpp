#include "pages/common/boxes/accountbox.h"

#include "records/account.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

AccountBox::AccountBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("AccountBox"));
    lbl_acc_name = addLabel("lbl_acc_name", QStringLiteral("客户名称："),
                            QStringLiteral("acc_name"), 3030, 1035);
    txt_acc_name = add<QLineEdit>("txt_acc_name", 4050, 1035, 2775, 315);
    lbl_acc_tel = addLabel("lbl_acc_tel", QStringLiteral("电话："), QStringLiteral("acc_telephone"),
                           3030, 1500);
    txt_acc_tel = add<QLineEdit>("txt_acc_tel", 4050, 1515, 2775, 315);
    lbl_acc_fax =
        addLabel("lbl_acc_fax", QStringLiteral("传真："), QStringLiteral("acc_fax"), 3030, 1875);
    txt_acc_fax = add<QLineEdit>("txt_acc_fax", 4050, 1875, 2775, 315);
    lbl_acc_web = addLabel("lbl_acc_web", QStringLiteral("网址："), QStringLiteral("acc_website"),
                           3030, 2235);
    txt_acc_web = add<QLineEdit>("txt_acc_web", 4050, 2235, 2775, 315);
    lbl_acc_type =
        addLabel("lbl_acc_type", QStringLiteral("类型："), QStringLiteral("acc_type"), 3030, 2595);
    cbo_acc_type = addCombo("cbo_acc_type", 4050, 2580, 2805);
    lbl_acc_industry = addLabel("lbl_acc_industry", QStringLiteral("行业："),
                                QStringLiteral("acc_industry"), 3030, 2955);
    cbo_acc_industry = addCombo("cbo_acc_industry", 4050, 2910, 2805);
    lbl_acc_region = addLabel("lbl_acc_region", QStringLiteral("区域："),
                              QStringLiteral("acc_province"), 3030, 3315);
    cbo_acc_region = addCombo("cbo_acc_region", 4050, 3240, 2805);
    lbl_acc_address = addLabel("lbl_acc_address", QStringLiteral("单位地址："),
                               QStringLiteral("acc_address"), 3030, 3645);
    txt_acc_address = add<QLineEdit>("txt_acc_address", 4050, 3645, 2775, 315);
    lbl_acc_part = addLabel("lbl_acc_part", QStringLiteral("状态/角色："), QString(), 3030, 4005);
    txt_acc_part = add<QLineEdit>("txt_acc_part", 4050, 4005, 2775, 315);
    rtxt_acc_memo = add<QTextEdit>("rtxt_acc_memo", 7080, 1035, 4530, 330);
    rtxt_acc_sch = addHistoryBox("rtxt_acc_sch", 7080, 1515, 4515, 2040);
    lbl_acc_part->hide();
    txt_acc_part->hide();
    finishLayout();
}

void AccountBox::fill(const records::Account& a) {
    txt_acc_name->setText(a.AccName);
    txt_acc_tel->setText(a.Telephone);
    txt_acc_fax->setText(a.Fax);
    txt_acc_web->setText(a.Website);
    txt_acc_address->setText(a.Address);
    cbo_acc_industry->setEditText(a.Industry);
    cbo_acc_region->setEditText(a.Province);
    cbo_acc_type->setEditText(a.AccType);
    txt_acc_part->setText(a.PartInOpp);
    rtxt_acc_memo->setPlainText(a.Description);
    m_shownId = a.ID;
}

void AccountBox::setHistory(const QString& text) {
    rtxt_acc_sch->setPlainText(text);
}

} // namespace boxes
