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

void Task::InitTask(qint32 id, const QString& email) {
    if (id == 0)
        empty();
    else
        GetById(id, email);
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
    ID = intStrict(rs, "tas_id");
    Subject = textOf(rs, "tas_subject");
    TaskDate = dateStrict(rs, "tas_date");
    TaskTime = dateStrict(rs, "tas_time");
    TaskType = textOf(rs, "tas_type");
    Important = textOf(rs, "tas_important");
    Tag = textOf(rs, "tas_tag");
    Outlay = currencyOf(rs, "tas_outlay"); // an item without a cost shows 0
    iPrivate = intStrict(rs, "tas_private");
    Remind = intStrict(rs, "tas_remind");
    Closed = intStrict(rs, "tas_closed");
    Again = intStrict(rs, "tas_again");
    Cycle = intStrict(rs, "tas_cycle");
    CloseDate = dateStrict(rs, "tas_closedate");
    CreateDate = dateStrict(rs, "tas_create_date");
    RCDate = dateStrict(rs, "tas_recent_contact_date");
    Description = textOf(rs, "tas_description");
    Task_last_remind_date = dateStrict(rs, "tas_last_remind_date");
    MyCheck = boolOf(rs, "tas_my_check");
    MyComments = textOf(rs, "tas_my_comments");
}

} // namespace records
