#include "records/task.h"

namespace records {

Task::Task()
    : RecordBase(Kind::Task)
    , TaskDate(zeroDate())
    , TaskTime(zeroDate())
    , CloseDate(zeroDate())
    , CreateDate(zeroDate())
    , RCDate(zeroDate())
    , Task_last_remind_date(zeroDate()) {}

bool Task::GetById(qint32 id, const QString& email) {
    return lookup(id, email);
}

bool Task::InitTask(qint32 id, const QString& email) {
    if (id == 0) {
        empty();
        return true;
    }
    return GetById(id, email);
}

void Task::clear() {
    Subject.clear();
    ID = 0;
    TaskDate = today();
    TaskTime = QDateTime(vdate::zeroDate(), now().time(), Qt::UTC);
    Description.clear();
    Remind = 0;
    Closed = 0;
    iPrivate = 0;
    Important.clear();
    Tag.clear();
    TaskType.clear();
    Outlay = {};
    Again = 0;
    Cycle = 0;
    CloseDate = today();
    CreateDate = today();
    RCDate = now();
    Task_last_remind_date = zeroDate();
    MyCheck = false;
    MyComments.clear();
}

void Task::LoadFromRs(const Recordset& rs) {
    // Only the id finds the item; a Null elsewhere (no date or time, no closing date, no reminder
    // yet) shows as the empty value: an empty date or time box, a Null number or amount 0.
    ID = idOf(rs);
    Subject = textOf(rs, "tas_subject");
    TaskDate = dateOf(rs, "tas_date");
    TaskTime = dateOf(rs, "tas_time");
    TaskType = textOf(rs, "tas_type");
    Important = textOf(rs, "tas_important");
    Tag = textOf(rs, "tas_tag");
    Outlay = currencyOf(rs, "tas_outlay");
    iPrivate = intOf(rs, "tas_private");
    Remind = intOf(rs, "tas_remind");
    Closed = intOf(rs, "tas_closed");
    Again = intOf(rs, "tas_again");
    Cycle = intOf(rs, "tas_cycle");
    CloseDate = dateOf(rs, "tas_closedate");
    CreateDate = dateOf(rs, "tas_create_date");
    RCDate = dateOf(rs, "tas_recent_contact_date");
    Description = textOf(rs, "tas_description");
    Task_last_remind_date = dateOf(rs, "tas_last_remind_date");
    MyCheck = boolOf(rs, "tas_my_check");
    MyComments = textOf(rs, "tas_my_comments");
}

} // namespace records
