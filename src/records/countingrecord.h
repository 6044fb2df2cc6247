#pragma once

#include "records/recordbase.h"
#include "records/statistics.h"

#include <functional>

namespace records {

// A record class that also counts its kind for the statistics lists of the list pages. The
// result arrays are read (and, though no caller does, replaced) whole.
class CountingRecord : public RecordBase {
public:
    QList<Variant> arrDesc() const { return m_stats.arrDesc; }
    QList<Variant> arrValue() const { return m_stats.arrValue; }
    QList<Variant> arrFirstDay() const { return m_stats.arrFirstDay; }
    QList<Variant> arrEndDay() const { return m_stats.arrEndDay; }
    QStringList arrCondition() const { return m_stats.arrCondition; }
    void setArrDesc(const QList<Variant>& a) { m_stats.arrDesc = a; }
    void setArrValue(const QList<Variant>& a) { m_stats.arrValue = a; }
    void setArrFirstDay(const QList<Variant>& a) { m_stats.arrFirstDay = a; }
    void setArrEndDay(const QList<Variant>& a) { m_stats.arrEndDay = a; }

    // The whole result of the last run.
    const StatResult& statistics() const { return m_stats; }

protected:
    using RecordBase::RecordBase;

    // Runs one counting method under its error handler: true when it finished, false after the
    // error was reported (value and tag counts as the class reports, time counts with the tag
    // "<object> <method>" and nothing collected).
    bool runCount(const QString& method, const std::function<void(StatResult&)>& count);
    // Counts by value of `column` over `source` (the kind's table when empty).
    bool runValueCount(const char* method, const char* column, int scope, const QString& email,
                       const QString& source = {});
    bool runTagCount(const char* method, const char* column, int scope, const QString& email);
    bool runTimeCount(const QString& method, stats::TimeCount what, int cycle, int scope,
                      const QString& email);

    StatResult m_stats;
};

} // namespace records
