/*
 * Lays out the opportunity tab's box from a table of rows and copies an opportunity record into
 * it. The constructor only builds the controls; fill then turns amounts and probability into text
 * with the helpers of recordbox.cpp, writes the other fields and keeps the record's id. The
 * schedule history arrives afterwards through setHistory. No part row is registered, so
 * showPartRow leaves this box as it is.
 */
#include "pages/common/boxes/opportunitybox.h"

#include "platform/ui/editboxes.h"
#include "records/opportunity.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

// Two amounts share the second line: the first edit box ends at 4005 + 1440 = 5445, the second
// label starts at 5520 and, with its own width of 630, ends at 6150, where the second edit box
// begins. Widening one of them means moving its neighbours.
OpportunityBox::OpportunityBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("OpportunityBox"));
    using B = OpportunityBox;
    // clang-format off
    build<B>(*this, {
        // label                            caption       caption field              label at                control                          at
        {BOX_MEMBER(lbl_opp_name),        "项目名称：", "opp_subject",             {3045, 975},            BOX_MEMBER(txt_opp_name),        {4005, 930, 2775, 345}},
        {BOX_MEMBER(lbl_opp_revenue1),    "预计金额：", "opp_estimate_sale",       {3045, 1440},           BOX_MEMBER(txt_opp_revenue),     {4005, 1410, 1440, 345}},
        {BOX_MEMBER(lbl_opp_revenue2),    "数量:",      "opp_sale",                {5520, 1470, 630, 255}, BOX_MEMBER(txt_opp_revenue2),    {6150, 1425, 630, 345}},
        {BOX_MEMBER(lbl_opp_probability), "成功概率：", "opp_succeed_probability", {3045, 1800},           BOX_MEMBER(cbo_opp_probability), {4005, 1815, 2805, 315}},
        {BOX_MEMBER(lbl_opp_type),        "项目类型：", "opp_type",                {3045, 2160},           BOX_MEMBER(cbo_opp_type),        {4005, 2175, 2805, 315}},
        {BOX_MEMBER(lbl_opp_stage),       "进展阶段：", "opp_phase",               {3045, 2535},           BOX_MEMBER(cbo_opp_stage),       {4005, 2535, 2805, 315}},
        {BOX_MEMBER(lbl_opp_importance),  "重要性：",   "opp_important",           {3045, 2910},           BOX_MEMBER(cbo_opp_importance),  {4005, 2895, 2805, 315}},
        {BOX_MEMBER(lbl_opp_tag),         "标签：",     "opp_tag",                 {3045, 3285},           BOX_MEMBER(txt_opp_tag),         {4005, 3255, 2775, 300}},
        {BOX_MEMBER(lbl_opp_enddate),     "结束日期：", "opp_die_date",            {3045, 3660},           BOX_MEMBER(dt_opp_enddate),      {4005, 3615, 2790, 315}},
        {BOX_NO_LABEL,                    nullptr,      nullptr,                   {},                     BOX_MEMBER(rtxt_opp_memo),       {7095, 945, 4515, 330}},
        {BOX_NO_LABEL,                    nullptr,      nullptr,                   {},                     BOX_MEMBER(rtxt_opp_sch),        {7095, 1425, 4530, 2130}, RowLook::History},
    });
    // clang-format on
}

// Writes all the controls except rtxt_opp_sch, which keeps the previous record's history until
// setHistory replaces it.
void OpportunityBox::fill(const records::Opportunity& o) {
    ui::showText(txt_opp_name, o.Subject);
    ui::showDate(dt_opp_enddate, o.DieDate.date());
    ui::showText(txt_opp_revenue, currencyText(o.ESale.units));
    // The second amount is formatted as currency too, although its default caption stands for a
    // quantity.
    ui::showText(txt_opp_revenue2, currencyText(o.Sale.units));
    ui::showText(rtxt_opp_memo, o.Description);
    // The number becomes text with a percent sign, so 50 shows as "50%"; code that reads this
    // combo box back has to allow for the sign.
    ui::showText(cbo_opp_probability, probabilityText(o.Probability));
    ui::showText(cbo_opp_type, o.OppType);
    ui::showText(cbo_opp_stage, o.Phase);
    ui::showText(cbo_opp_importance, o.Important);
    ui::showText(txt_opp_tag, o.Tag);
    m_shownId = o.ID;
}

void OpportunityBox::setHistory(const QString& text) {
    ui::showText(rtxt_opp_sch, text);
}

} // namespace boxes
