#include "pages/common/boxes/opportunitybox.h"

#include "records/opportunity.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

OpportunityBox::OpportunityBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("OpportunityBox"));
    lbl_opp_name = addLabel("lbl_opp_name", QStringLiteral("项目名称："),
                            QStringLiteral("opp_subject"), 3045, 975);
    txt_opp_name = add<QLineEdit>("txt_opp_name", 4005, 930, 2775, 345);
    lbl_opp_revenue1 = addLabel("lbl_opp_revenue1", QStringLiteral("预计金额："),
                                QStringLiteral("opp_estimate_sale"), 3045, 1440);
    txt_opp_revenue = add<QLineEdit>("txt_opp_revenue", 4005, 1410, 1440, 345);
    lbl_opp_revenue2 = addLabel("lbl_opp_revenue2", QStringLiteral("数量:"),
                                QStringLiteral("opp_sale"), 5520, 1470, 630, 255);
    txt_opp_revenue2 = add<QLineEdit>("txt_opp_revenue2", 6150, 1425, 630, 345);
    lbl_opp_probability = addLabel("lbl_opp_probability", QStringLiteral("成功概率："),
                                   QStringLiteral("opp_succeed_probability"), 3045, 1800);
    cbo_opp_probability = addCombo("cbo_opp_probability", 4005, 1815, 2805);
    lbl_opp_type = addLabel("lbl_opp_type", QStringLiteral("项目类型："),
                            QStringLiteral("opp_type"), 3045, 2160);
    cbo_opp_type = addCombo("cbo_opp_type", 4005, 2175, 2805);
    lbl_opp_stage = addLabel("lbl_opp_stage", QStringLiteral("进展阶段："),
                             QStringLiteral("opp_phase"), 3045, 2535);
    cbo_opp_stage = addCombo("cbo_opp_stage", 4005, 2535, 2805);
    lbl_opp_importance = addLabel("lbl_opp_importance", QStringLiteral("重要性："),
                                  QStringLiteral("opp_important"), 3045, 2910);
    cbo_opp_importance = addCombo("cbo_opp_importance", 4005, 2895, 2805);
    lbl_opp_tag =
        addLabel("lbl_opp_tag", QStringLiteral("标签："), QStringLiteral("opp_tag"), 3045, 3285);
    txt_opp_tag = add<QLineEdit>("txt_opp_tag", 4005, 3255, 2775, 300);
    lbl_opp_enddate = addLabel("lbl_opp_enddate", QStringLiteral("结束日期："),
                               QStringLiteral("opp_die_date"), 3045, 3660);
    dt_opp_enddate = addDatePicker("dt_opp_enddate", 4005, 3615, 2790, 315);
    rtxt_opp_memo = add<QTextEdit>("rtxt_opp_memo", 7095, 945, 4515, 330);
    rtxt_opp_sch = addHistoryBox("rtxt_opp_sch", 7095, 1425, 4530, 2130);
    finishLayout();
}

void OpportunityBox::fill(const records::Opportunity& o) {
    txt_opp_name->setText(o.Subject);
    dt_opp_enddate->setDate(o.DieDate.date());
    txt_opp_revenue->setText(currencyText(o.ESale.units));
    txt_opp_revenue2->setText(currencyText(o.Sale.units));
    rtxt_opp_memo->setPlainText(o.Description);
    cbo_opp_probability->setEditText(probabilityText(o.Probability));
    cbo_opp_type->setEditText(o.OppType);
    cbo_opp_stage->setEditText(o.Phase);
    cbo_opp_importance->setEditText(o.Important);
    txt_opp_tag->setText(o.Tag);
    m_shownId = o.ID;
}

void OpportunityBox::setHistory(const QString& text) {
    rtxt_opp_sch->setPlainText(text);
}

} // namespace boxes
