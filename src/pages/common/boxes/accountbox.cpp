/*
 * Lays out the account tab's box from a table of rows and copies an account record into it. The
 * constructor hands the table to build, which creates the controls and sets the typed members, and
 * then registers the two rows that showPartRow can swap. Later, fill writes the record's fields
 * and keeps its id, while setHistory writes the schedule history separately, because ShowAccount
 * gets that text from another call.
 */
#include "pages/common/boxes/accountbox.h"

#include "platform/ui/editboxes.h"
#include "records/account.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

// Places in the table are tab twips, and place() takes Origin off them: the name label at (3030,
// 1035) lands at (510, 135) twips inside the box. setPartRow has to follow build, since the member
// pointers it receives are not set before.
AccountBox::AccountBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("AccountBox"));
    using B = AccountBox;
    // clang-format off
    build<B>(*this, {
        // label                         caption        caption field    label at      control                       at
        {BOX_MEMBER(lbl_acc_name),     "客户名称：",  "acc_name",      {3030, 1035}, BOX_MEMBER(txt_acc_name),     {4050, 1035, 2775, 315}},
        {BOX_MEMBER(lbl_acc_tel),      "电话：",      "acc_telephone", {3030, 1500}, BOX_MEMBER(txt_acc_tel),      {4050, 1515, 2775, 315}},
        {BOX_MEMBER(lbl_acc_fax),      "传真：",      "acc_fax",       {3030, 1875}, BOX_MEMBER(txt_acc_fax),      {4050, 1875, 2775, 315}},
        {BOX_MEMBER(lbl_acc_web),      "网址：",      "acc_website",   {3030, 2235}, BOX_MEMBER(txt_acc_web),      {4050, 2235, 2775, 315}},
        {BOX_MEMBER(lbl_acc_type),     "类型：",      "acc_type",      {3030, 2595}, BOX_MEMBER(cbo_acc_type),     {4050, 2580, 2805, 315}},
        {BOX_MEMBER(lbl_acc_industry), "行业：",      "acc_industry",  {3030, 2955}, BOX_MEMBER(cbo_acc_industry), {4050, 2910, 2805, 315}},
        {BOX_MEMBER(lbl_acc_region),   "区域：",      "acc_province",  {3030, 3315}, BOX_MEMBER(cbo_acc_region),   {4050, 3240, 2805, 315}},
        {BOX_MEMBER(lbl_acc_address),  "单位地址：",  "acc_address",   {3030, 3645}, BOX_MEMBER(txt_acc_address),  {4050, 3645, 2775, 315}},
        // the part in the current opportunity: the form shows it
        {BOX_MEMBER(lbl_acc_part),     "状态/角色：", nullptr,         {3030, 4005}, BOX_MEMBER(txt_acc_part),     {4050, 4005, 2775, 315}, RowLook::Hidden},
        {BOX_NO_LABEL,                 nullptr,       nullptr,         {},           BOX_MEMBER(rtxt_acc_memo),    {7080, 1035, 4530, 330}},
        {BOX_NO_LABEL,                 nullptr,       nullptr,         {},           BOX_MEMBER(rtxt_acc_sch),     {7080, 1515, 4515, 2040}, RowLook::History},
    });
    // clang-format on
    setPartRow(lbl_acc_part, txt_acc_part, lbl_acc_address, txt_acc_address);
}

// Leaves rtxt_acc_sch alone, so after a change of record the previous history stays on view until
// setHistory is called.
void AccountBox::fill(const records::Account& a) {
    ui::showText(txt_acc_name, a.AccName);
    ui::showText(txt_acc_tel, a.Telephone);
    ui::showText(txt_acc_fax, a.Fax);
    ui::showText(txt_acc_web, a.Website);
    ui::showText(txt_acc_address, a.Address);
    ui::showText(cbo_acc_industry, a.Industry);
    ui::showText(cbo_acc_region, a.Province);
    ui::showText(cbo_acc_type, a.AccType);
    // Written even while the row is hidden, so the text is in place when showPartRow reveals it.
    ui::showText(txt_acc_part, a.PartInOpp);
    ui::showText(rtxt_acc_memo, a.Description);
    m_shownId = a.ID;
}

void AccountBox::setHistory(const QString& text) {
    ui::showText(rtxt_acc_sch, text);
}

} // namespace boxes
