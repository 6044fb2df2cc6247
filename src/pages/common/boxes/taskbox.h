#pragma once

#include "pages/common/boxes/recordbox.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {
class Task;
}

namespace boxes {

// The schedule tab's record box: subject, date and time, the reminder, completed and private
// boxes, expense, importance, tag, type, memo, and the (disabled) next planned date and time.
class TaskBox : public RecordBox {
    Q_OBJECT
public:
    explicit TaskBox(QWidget* parent = nullptr);

    void fill(const records::Task& task);

    QLabel* lbl_sch_subject;
    QLineEdit* txt_sch_subject;
    QLabel* lbl_sch_date;
    QDateEdit* DT_sch_date;
    QLabel* lbl_sch_time;
    QComboBox* cbo_sch_time; // its list: the half-hour times, filled by the form
    QCheckBox* chk_sch_remind;
    QCheckBox* chk_sch_completed;
    QCheckBox* chk_sch_private;
    QTextEdit* rtxt_sch_memo;
    QLabel* lbl_sch_outlay;
    QLineEdit* txt_sch_outlay;
    QLabel* lbl_sch_importance;
    QComboBox* cbo_sch_importance;
    QLabel* lbl_sch_tag;
    QComboBox* cbo_sch_tag;
    QLabel* lbl_sch_type;
    QComboBox* Cbo_sch_type;
    QCheckBox* chk_sch_nextdate;
    QLabel* lbl_sch_nextdate;
    QDateEdit* DT_sch_nextdate;
    QLabel* lbl_sch_nexttime;
    QComboBox* cbo_sch_nexttime;
};

} // namespace boxes
