#pragma once

#include "records/recordbase.h"

namespace records {

// One schedule item (planned or logged work, possibly repeating) of one member, from `tasks`.
// A Null time of day loads as unset (an invalid date-time, shown as an empty box), a Null date as
// today, a Null number or amount as 0; only a Null id fails the load with error 94.
class Task : public RecordBase {
public:
    Task();

    qint32 ID = 0; // the member's own id
    QString Subject;
    QDateTime TaskDate; // for a repeating item its first date
    QDateTime TaskTime; // time of day
    QString TaskType;
    QString Important;
    QString Tag;
    Currency Outlay;
    int iPrivate = 0;
    int Remind = 0;
    int Closed = 0;
    int Again = 0;       // 1: the item repeats
    int Cycle = 0;       // repeat period: 0 none, 1 daily, 7 weekly, 30 monthly, 365 yearly
    QDateTime CloseDate; // last date on which a repeating item recurs
    QDateTime CreateDate;
    QDateTime RCDate;
    QString Description;
    QDateTime Task_last_remind_date;

    // Loads item `id` of the member `email`.
    bool GetById(qint32 id, const QString& email);
    // Loads item `id` (0: empties the object: today, the present time). False when the read
    // failed (it was reported).
    bool InitTask(qint32 id, const QString& email);

protected:
    void clear() override;
    void LoadFromRs(const Recordset& rs) override;
};

} // namespace records
