/*
 * Lays out the task tab's box from a table of rows and copies a task record into it. The lower
 * right part, a check box with a date and a time, is for planning a next date and does not come
 * from the record: each fill resets it to unticked, the current moment and disabled. The record's
 * own date, time, flags and texts go into the other controls, and the task's id is kept for
 * shownId().
 */
#include "pages/common/boxes/taskbox.h"

#include "platform/db/variant.h"
#include "platform/ui/editboxes.h"
#include "platform/ui/seams.h"
#include "records/task.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

// Check boxes have no label; their caption becomes their own text in setUp, and applyCaptions does
// not change it. The next date and time labels reuse the fields tas_date and tas_time, so they
// always get the same captions as the task's own date and time.
TaskBox::TaskBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("TaskBox"));
    using B = TaskBox;
    // clang-format off
    build<B>(*this, {
        // label                           caption               caption field    label at           control                         at
        {BOX_MEMBER(lbl_sch_subject),    "主题：",             "tas_subject",   {3075, 1005, 735}, BOX_MEMBER(txt_sch_subject),    {3690, 960, 5595, 315}},
        {BOX_MEMBER(lbl_sch_date),       "日期：",             "tas_date",      {3060, 1440, 735}, BOX_MEMBER(DT_sch_date),        {3690, 1425, 1290, 345}},
        // its list: the half-hour times, filled by the form
        {BOX_MEMBER(lbl_sch_time),       "时间：",             "tas_time",      {5160, 1455, 735}, BOX_MEMBER(cbo_sch_time),       {5745, 1425, 1170, 315}},
        {BOX_NO_LABEL,                   "提醒",               nullptr,         {},                BOX_MEMBER(chk_sch_remind),     {6975, 1470, 855, 375}},
        {BOX_NO_LABEL,                   "完成",               nullptr,         {},                BOX_MEMBER(chk_sch_completed),  {7755, 1455, 735, 375}},
        {BOX_NO_LABEL,                   "私有",               nullptr,         {},                BOX_MEMBER(chk_sch_private),    {8490, 1455, 735, 375}},
        {BOX_NO_LABEL,                   nullptr,              nullptr,         {},                BOX_MEMBER(rtxt_sch_memo),      {3690, 1920, 5580, 2040}},
        {BOX_MEMBER(lbl_sch_outlay),     "费用：",             "tas_outlay",    {9375, 1065, 855}, BOX_MEMBER(txt_sch_outlay),     {10065, 1005, 1455, 315}},
        {BOX_MEMBER(lbl_sch_importance), "重要性：",           "tas_important", {9360, 1500, 855}, BOX_MEMBER(cbo_sch_importance), {10065, 1470, 1485, 315}},
        {BOX_MEMBER(lbl_sch_tag),        "标签：",             "tas_tag",       {9375, 1905, 630}, BOX_MEMBER(cbo_sch_tag),        {10065, 1890, 1485, 315}},
        {BOX_MEMBER(lbl_sch_type),       "类别：",             "tas_type",      {9375, 2310, 630}, BOX_MEMBER(Cbo_sch_type),       {10065, 2295, 1485, 315}},
        {BOX_NO_LABEL,                   "设定下一个计划日期", nullptr,         {},                BOX_MEMBER(chk_sch_nextdate),   {9390, 2880, 2055, 255}},
        {BOX_MEMBER(lbl_sch_nextdate),   "日期：",             "tas_date",      {9390, 3255, 615}, BOX_MEMBER(DT_sch_nextdate),    {10110, 3165, 1485, 345}},
        {BOX_MEMBER(lbl_sch_nexttime),   "时间：",             "tas_time",      {9390, 3705, 615}, BOX_MEMBER(cbo_sch_nexttime),   {10110, 3630, 1500, 315}},
    });
    // clang-format on
}

// Expects a loaded task, as ShowTask provides with InitTask. Anything the user entered for a next
// date is lost on each call.
void TaskBox::fill(const records::Task& t) {
    ui::showText(txt_sch_subject, t.Subject);
    ui::showDate(DT_sch_date, t.TaskDate.date());
    // The time sits in a combo box, so it is written as text.
    ui::showText(cbo_sch_time, vdate::shortHourMinute(t.TaskTime.time()));
    ui::showText(txt_sch_outlay, currencyText(t.Outlay.units));
    ui::showText(rtxt_sch_memo, t.Description);
    // Only the value 1 ticks a box.
    chk_sch_remind->setChecked(t.Remind == 1);
    // A stored value such as -1 or 2 leaves the box unticked.
    chk_sch_completed->setChecked(t.Closed == 1);
    chk_sch_private->setChecked(t.iPrivate == 1);
    ui::showText(cbo_sch_importance, t.Important);
    ui::showText(cbo_sch_tag, t.Tag);
    ui::showText(Cbo_sch_type, t.TaskType);
    chk_sch_nextdate->setChecked(false);
    // Read once for both controls: two readings around midnight could pair the old day with a time
    // of the new one.
    const QDateTime now = ui::clock().now();
    DT_sch_nextdate->setDate(now.date());
    ui::showText(cbo_sch_nexttime, vdate::shortHourMinute(now.time()));
    // The layout creates this pair enabled, so it is this step that disables it. It cannot be left
    // to a toggled handler, because setChecked(false) emits nothing when the box is already
    // unticked. Coming after setChecked, it also overrides whatever such a handler did.
    DT_sch_nextdate->setEnabled(false);
    cbo_sch_nexttime->setEnabled(false);
    m_shownId = t.ID;
}

} // namespace boxes
