#pragma once

#include "pages/common/listkind.h"

#include <functional>
#include <utility>

// Building blocks of a kind's statistics pages: each page counts with one method of a fresh
// record of the kind's class.
namespace listpages {

template <class Record, class Method>
StatPage statPageOf(int page, std::function<QString()> caption, Method method, bool time = false,
                    bool everyMember = false) {
    StatPage p;
    p.page = page;
    p.caption = std::move(caption);
    p.count = [method](records::StatResult& result, int scope, const QString& email) {
        Record record;
        const bool ok = method(record, scope, email);
        result = record.statistics();
        return ok;
    };
    p.timeBuckets = time;
    p.everyMember = everyMember;
    return p;
}

// New records per day (1), week (7) or month (30).
template <class Record> auto addedEvery(int cycle) {
    return [cycle](Record& r, int scope, const QString& email) {
        return r.CalcByResAdd(cycle, scope, email);
    };
}

// Followed-up records per day, week or month.
template <class Record> auto followedEvery(int cycle) {
    return [cycle](Record& r, int scope, const QString& email) {
        return r.CalcByResFollow(cycle, scope, email);
    };
}

} // namespace listpages
