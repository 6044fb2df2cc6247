#include "pages/common/boxes/taskbox.h"

#include "platform/ui/seams.h"
#include "records/task.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

TaskBox::TaskBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("TaskBox"));
    const QString date = QStringLiteral("tas_date");
    const QString time = QStringLiteral("tas_time");
    lbl_sch_subject = addLabel("lbl_sch_subject", QStringLiteral("主题："),
                               QStringLiteral("tas_subject"), 3075, 1005, 735);
    txt_sch_subject = add<QLineEdit>("txt_sch_subject", 3690, 960, 5595, 315);
    lbl_sch_date = addLabel("lbl_sch_date", QStringLiteral("日期："), date, 3060, 1440, 735);
    DT_sch_date = addDatePicker("DT_sch_date", 3690, 1425, 1290, 345);
    lbl_sch_time = addLabel("lbl_sch_time", QStringLiteral("时间："), time, 5160, 1455, 735);
    cbo_sch_time = addCombo("cbo_sch_time", 5745, 1425, 1170);
    chk_sch_remind = add<QCheckBox>("chk_sch_remind", 6975, 1470, 855, 375);
    chk_sch_remind->setText(QStringLiteral("提醒"));
    chk_sch_completed = add<QCheckBox>("chk_sch_completed", 7755, 1455, 735, 375);
    chk_sch_completed->setText(QStringLiteral("完成"));
    chk_sch_private = add<QCheckBox>("chk_sch_private", 8490, 1455, 735, 375);
    chk_sch_private->setText(QStringLiteral("私有"));
    rtxt_sch_memo = add<QTextEdit>("rtxt_sch_memo", 3690, 1920, 5580, 2040);
    lbl_sch_outlay = addLabel("lbl_sch_outlay", QStringLiteral("费用："),
                              QStringLiteral("tas_outlay"), 9375, 1065, 855);
    txt_sch_outlay = add<QLineEdit>("txt_sch_outlay", 10065, 1005, 1455, 315);
    lbl_sch_importance = addLabel("lbl_sch_importance", QStringLiteral("重要性："),
                                  QStringLiteral("tas_important"), 9360, 1500, 855);
    cbo_sch_importance = addCombo("cbo_sch_importance", 10065, 1470, 1485);
    lbl_sch_tag = addLabel("lbl_sch_tag", QStringLiteral("标签："), QStringLiteral("tas_tag"), 9375,
                           1905, 630);
    cbo_sch_tag = addCombo("cbo_sch_tag", 10065, 1890, 1485);
    lbl_sch_type = addLabel("lbl_sch_type", QStringLiteral("类别："), QStringLiteral("tas_type"),
                            9375, 2310, 630);
    Cbo_sch_type = addCombo("Cbo_sch_type", 10065, 2295, 1485);
    chk_sch_nextdate = add<QCheckBox>("chk_sch_nextdate", 9390, 2880, 2055, 255);
    chk_sch_nextdate->setText(QStringLiteral("设定下一个计划日期"));
    lbl_sch_nextdate =
        addLabel("lbl_sch_nextdate", QStringLiteral("日期："), date, 9390, 3255, 615);
    DT_sch_nextdate = addDatePicker("DT_sch_nextdate", 10110, 3165, 1485, 345);
    lbl_sch_nexttime =
        addLabel("lbl_sch_nexttime", QStringLiteral("时间："), time, 9390, 3705, 615);
    cbo_sch_nexttime = addCombo("cbo_sch_nexttime", 10110, 3630, 1500);
    finishLayout();
}

void TaskBox::fill(const records::Task& t) {
    txt_sch_subject->setText(t.Subject);
    showDate(DT_sch_date, t.TaskDate);
    cbo_sch_time->setEditText(TaskTimeText(t.TaskTime.time()));
    txt_sch_outlay->setText(currencyText(t.Outlay.units));
    rtxt_sch_memo->setPlainText(t.Description);
    // Only the value 1 ticks a box.
    chk_sch_remind->setChecked(t.Remind == 1);
    chk_sch_completed->setChecked(t.Closed == 1);
    chk_sch_private->setChecked(t.iPrivate == 1);
    cbo_sch_importance->setEditText(t.Important);
    cbo_sch_tag->setEditText(t.Tag);
    Cbo_sch_type->setEditText(t.TaskType);
    chk_sch_nextdate->setChecked(false);
    const QDateTime now = ui::clock().now();
    DT_sch_nextdate->setDate(now.date());
    cbo_sch_nexttime->setEditText(TaskTimeText(now.time()));
    DT_sch_nextdate->setEnabled(false);
    cbo_sch_nexttime->setEnabled(false);
    m_shownId = t.ID;
}

} // namespace boxes
