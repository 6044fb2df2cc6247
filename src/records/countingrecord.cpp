/*
 * Runs the statistics counts of a record class, writes the result to the shared m_stats and turns
 * a ComError into false. Value and tag counts go through runCount, so their errors reach the
 * class's own report, while time counts hand Guarded a ready tag.
 */
#include "records/countingrecord.h"

#include "core/errorreport.h"
#include "core/guarded.h"
#include "platform/ui/seams.h"

namespace records {

bool CountingRecord::runCount(const QString& method,
                              const std::function<void(StatResult&)>& count) {
    return GuardedWith([&](const ComError& e) { report(e, method); }, [&] { count(m_stats); });
}

bool CountingRecord::runValueCount(const char* method, const char* column, int scope,
                                   const QString& email, const QString& source) {
    return runCount(QLatin1String(method), [&](StatResult& r) {
        // An empty source means the record table, for a contact contacts and not
        // que_contacts_accounts, so counting an account column needs the source named.
        stats::countByValue(r, kind(), QLatin1String(column),
                            source.isEmpty() ? kindInfo(kind()).table : source, scope, email);
    });
}

bool CountingRecord::runTagCount(const char* method, const char* column, int scope,
                                 const QString& email) {
    return runCount(QLatin1String(method), [&](StatResult& r) {
        stats::countByTag(r, kind(), QLatin1String(column), scope, email);
    });
}

bool CountingRecord::runTimeCount(const QString& method, stats::TimeCount what, int cycle,
                                  int scope, const QString& email) {
    // objectTag ends in a space, which gives for example "Account Object CalcByResAdd".
    return Guarded(kindInfo(kind()).objectTag + method, [&] {
        stats::countByTime(m_stats, kind(), what, cycle, scope, email, ui::clock().today());
    });
}

} // namespace records
