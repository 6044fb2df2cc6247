#include "records/countingrecord.h"

#include "core/errorreport.h"
#include "platform/ui/seams.h"

namespace records {

bool CountingRecord::runCount(const QString& method,
                              const std::function<void(StatResult&)>& count) {
    try {
        count(m_stats);
        return true;
    } catch (const ComError& e) {
        report(e, method);
        return false;
    }
}

bool CountingRecord::runValueCount(const char* method, const char* column, int scope,
                                   const QString& email, const QString& source) {
    return runCount(QLatin1String(method), [&](StatResult& r) {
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
    try {
        stats::countByTime(m_stats, kind(), what, cycle, scope, email, ui::clock().today());
        return true;
    } catch (const ComError& e) {
        ShowError(e, kindInfo(kind()).objectTag + method);
        return false;
    }
}

} // namespace records
