/*
 * Declares the opportunity tab's box, whose typed members let forms reach single controls while
 * fill and setHistory load them together.
 */
#pragma once

#include "pages/common/boxes/recordbox.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {
class Opportunity;
}

namespace boxes {

// The opportunity tab's record box: subject, amounts, probability, type, phase, importance, tag,
// end date, memo and schedule history.
class OpportunityBox : public RecordBox {
    Q_OBJECT
public:
    explicit OpportunityBox(QWidget* parent = nullptr);

    // Also sets what shownId() returns.
    void fill(const records::Opportunity& opportunity);
    void setHistory(const QString& text);

    // These pointers have no initial value; build sets them in the constructor, and the box owns
    // the controls as their Qt parent.
    QLabel* lbl_opp_name;
    QLineEdit* txt_opp_name;
    QLabel* lbl_opp_revenue1;
    QLineEdit* txt_opp_revenue;
    QLabel* lbl_opp_revenue2;
    // Shows the record's Sale, while txt_opp_revenue shows ESale.
    QLineEdit* txt_opp_revenue2;
    QLabel* lbl_opp_probability;
    QComboBox* cbo_opp_probability;
    QLabel* lbl_opp_type;
    QComboBox* cbo_opp_type;
    QLabel* lbl_opp_stage;
    QComboBox* cbo_opp_stage;
    QLabel* lbl_opp_importance;
    QComboBox* cbo_opp_importance;
    QLabel* lbl_opp_tag;
    QLineEdit* txt_opp_tag;
    QLabel* lbl_opp_enddate;
    QDateEdit* dt_opp_enddate;
    QTextEdit* rtxt_opp_memo;
    QTextEdit* rtxt_opp_sch;
};

} // namespace boxes
