#include "pages/common/boxes/contactbox.h"

#include "records/contact.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

ContactBox::ContactBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("ContactBox"));
    lbl_con_name = addLabel("lbl_con_name", QStringLiteral("姓名："),
                            QStringLiteral("con_lastname"), 3045, 975, 615);
    txt_con_name = add<QLineEdit>("txt_con_name", 3660, 975, 1215, 315);
    lbl_con_nickname = addLabel("lbl_con_nickname", QStringLiteral("昵称："),
                                QStringLiteral("con_nickname"), 4980, 975, 615);
    txt_con_nickname = add<QLineEdit>("txt_con_nickname", 5580, 975, 1215, 315);
    lbl_con_account = addLabel("lbl_con_account", QStringLiteral("工作单位："),
                               QStringLiteral("acc_name"), 3045, 1455);
    txt_con_account = add<QLineEdit>("txt_con_account", 4020, 1455, 2775, 315);
    lbl_con_title = addLabel("lbl_con_title", QStringLiteral("部门职务："),
                             QStringLiteral("con_department_title"), 3045, 1845);
    txt_con_title = add<QLineEdit>("txt_con_title", 4020, 1815, 2775, 315);
    lbl_con_accaddr = addLabel("lbl_con_accaddr", QStringLiteral("单位地址："),
                               QStringLiteral("acc_address"), 3045, 2205);
    txt_con_accaddr = add<QLineEdit>("txt_con_accaddr", 4020, 2175, 2775, 315);
    lbl_con_tel = addLabel("lbl_con_tel", QStringLiteral("个人电话："),
                           QStringLiteral("con_telephone"), 3045, 2565);
    txt_con_tel = add<QLineEdit>("txt_con_tel", 4020, 2535, 2775, 315);
    lbl_con_mobile = addLabel("lbl_con_mobile", QStringLiteral("移动电话："),
                              QStringLiteral("con_mobile"), 3045, 2925);
    txt_con_mobile = add<QLineEdit>("txt_con_mobile", 4020, 2895, 2775, 315);
    lbl_con_email = addLabel("lbl_con_email", QStringLiteral("电子邮件："),
                             QStringLiteral("con_email"), 3045, 3285);
    txt_con_email = add<QLineEdit>("txt_con_email", 4020, 3255, 2775, 315);
    lbl_con_fax = addLabel("lbl_con_fax", QStringLiteral("个人传真："), QStringLiteral("con_fax"),
                           3045, 3645);
    txt_con_fax = add<QLineEdit>("txt_con_fax", 4020, 3615, 2775, 315);
    lbl_con_part = addLabel("lbl_con_part", QStringLiteral("状态/角色："), QString(), 3045, 3975);
    txt_con_part = add<QLineEdit>("txt_con_part", 4020, 3975, 2775, 315);
    rtxt_con_memo = add<QTextEdit>("rtxt_con_memo", 6960, 960, 4695, 330);
    rtxt_con_memo->setToolTip(QStringLiteral("联系人的简介"));
    rtxt_con_sch = addHistoryBox("rtxt_con_sch", 6960, 1470, 4695, 2100);

    for (QLineEdit* grey : {txt_con_account, txt_con_accaddr}) {
        grey->setReadOnly(true);
        grey->setEnabled(false);
    }
    lbl_con_part->hide();
    txt_con_part->hide();
    finishLayout();
}

void ContactBox::fill(const records::Contact& c) {
    txt_con_name->setText(c.LastName);
    txt_con_nickname->setText(c.NickName);
    txt_con_account->setText(c.Account().AccName);
    txt_con_title->setText(c.DepartmentTitle); // department and position, not the title
    txt_con_accaddr->setText(c.Account().Address);
    txt_con_tel->setText(c.Telephone);
    txt_con_mobile->setText(c.Mobile);
    txt_con_email->setText(c.EMail);
    txt_con_fax->setText(c.Fax);
    txt_con_part->setText(c.PartInOpp);
    rtxt_con_memo->setPlainText(c.Description);
    m_shownId = c.ID;
    m_accountId = c.Account().ID;
}

void ContactBox::setHistory(const QString& text) {
    rtxt_con_sch->setPlainText(text);
}

} // namespace boxes
