/*
 * Lays out the contact tab's box from a table of rows and copies a contact, with some data of its
 * account, into it. The constructor builds the controls first and then registers the part row and
 * the address row for showPartRow. On each change of record, fill writes the fields and keeps two
 * ids, the contact's and its account's; setHistory is a separate step for the schedule history.
 */
#include "pages/common/boxes/contactbox.h"

#include "platform/ui/editboxes.h"
#include "records/contact.h"

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

// Name and nickname share one line, so their labels give a width of 615 instead of the standard
// 975: the name label runs from 3045 to 3660, just where its edit box begins.
ContactBox::ContactBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("ContactBox"));
    using B = ContactBox;
    // clang-format off
    build<B>(*this, {
        // label                         caption        caption field           label at          control                       at
        {BOX_MEMBER(lbl_con_name),     "姓名：",      "con_lastname",         {3045, 975, 615}, BOX_MEMBER(txt_con_name),     {3660, 975, 1215, 315}},
        {BOX_MEMBER(lbl_con_nickname), "昵称：",      "con_nickname",         {4980, 975, 615}, BOX_MEMBER(txt_con_nickname), {5580, 975, 1215, 315}},
        // the account is changed on its own pages
        {BOX_MEMBER(lbl_con_account),  "工作单位：",  "acc_name",             {3045, 1455},     BOX_MEMBER(txt_con_account),  {4020, 1455, 2775, 315}, RowLook::Greyed},
        {BOX_MEMBER(lbl_con_title),    "部门职务：",  "con_department_title", {3045, 1845},     BOX_MEMBER(txt_con_title),    {4020, 1815, 2775, 315}},
        {BOX_MEMBER(lbl_con_accaddr),  "单位地址：",  "acc_address",          {3045, 2205},     BOX_MEMBER(txt_con_accaddr),  {4020, 2175, 2775, 315}, RowLook::Greyed},
        {BOX_MEMBER(lbl_con_tel),      "个人电话：",  "con_telephone",        {3045, 2565},     BOX_MEMBER(txt_con_tel),      {4020, 2535, 2775, 315}},
        {BOX_MEMBER(lbl_con_mobile),   "移动电话：",  "con_mobile",           {3045, 2925},     BOX_MEMBER(txt_con_mobile),   {4020, 2895, 2775, 315}},
        {BOX_MEMBER(lbl_con_email),    "电子邮件：",  "con_email",            {3045, 3285},     BOX_MEMBER(txt_con_email),    {4020, 3255, 2775, 315}},
        {BOX_MEMBER(lbl_con_fax),      "个人传真：",  "con_fax",              {3045, 3645},     BOX_MEMBER(txt_con_fax),      {4020, 3615, 2775, 315}},
        // the role or relation: the form shows it
        {BOX_MEMBER(lbl_con_part),     "状态/角色：", nullptr,                {3045, 3975},     BOX_MEMBER(txt_con_part),     {4020, 3975, 2775, 315}, RowLook::Hidden},
        {BOX_NO_LABEL,                 nullptr,       nullptr,                {},               BOX_MEMBER(rtxt_con_memo),    {6960, 960, 4695, 330}},
        {BOX_NO_LABEL,                 nullptr,       nullptr,                {},               BOX_MEMBER(rtxt_con_sch),     {6960, 1470, 4695, 2100}, RowLook::History},
    });
    // clang-format on
    rtxt_con_memo->setToolTip(QStringLiteral("联系人的简介"));
    // When a form calls showPartRow, the part label moves from (3045, 3975) to the address label's
    // place at (3045, 2205), and its edit box from (4020, 3975) to (4020, 2175). The account's
    // address is then hidden, though fill still writes it.
    setPartRow(lbl_con_part, txt_con_part, lbl_con_accaddr, txt_con_accaddr);
}

// Expects a contact that is already loaded, as ShowContact does with InitContact. The history box
// is not touched here.
void ContactBox::fill(const records::Contact& c) {
    ui::showText(txt_con_name, c.LastName);
    ui::showText(txt_con_nickname, c.NickName);
    ui::showText(txt_con_account, c.Account().AccName);
    ui::showText(txt_con_title, c.DepartmentTitle); // department and position, not the title
    ui::showText(txt_con_accaddr, c.Account().Address);
    ui::showText(txt_con_tel, c.Telephone);
    ui::showText(txt_con_mobile, c.Mobile);
    ui::showText(txt_con_email, c.EMail);
    ui::showText(txt_con_fax, c.Fax);
    ui::showText(txt_con_part, c.PartInOpp);
    ui::showText(rtxt_con_memo, c.Description);
    m_shownId = c.ID;
    // Kept together with m_shownId so that accountId() and shownId() speak of the same contact; it
    // is 0 until the first fill.
    m_accountId = c.Account().ID;
}

void ContactBox::setHistory(const QString& text) {
    ui::showText(rtxt_con_sch, text);
}

} // namespace boxes
