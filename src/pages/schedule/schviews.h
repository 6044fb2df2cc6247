#pragma once

#include <QDate>

// What the schedule's calendar pane asks of the week and month views besides their page View:
// to show the week or the month holding `day` again without a new page entry.
class SchedulePeriodView {
public:
    virtual ~SchedulePeriodView() = default;
    virtual void SetQuery(const QDate& day) = 0;
};
