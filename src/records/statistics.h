#pragma once

#include "core/kind.h"
#include "platform/db/variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>

// Counting records for the statistics lists of the list pages: per value of a column, per tag of
// the kind's tag pick list, per probability option, with or without a linked opportunity, and per
// day, week or month. Every row comes with the condition that lists exactly the rows it counts,
// so a click on the row and its count never disagree.
namespace records {

// The statistics result: parallel arrays. A run that fills n rows makes each array it fills
// n + 1 slots long and fills slots 0 to n - 1; readers list rows 0 to upperBound() - 1.
struct StatResult {
    QList<Variant> arrDesc;     // row label
    QList<Variant> arrValue;    // row count
    QList<Variant> arrFirstDay; // first day of a time bucket
    QList<Variant> arrEndDay;   // last day of a time bucket
    // The condition (without "WHERE") over the kind's list source that selects the rows counted
    // in the row, member test included when the run counted one member.
    QStringList arrCondition;

    int upperBound() const { return int(arrDesc.size()) - 1; } // -1: never filled
    int rowCount() const { return std::max(0, upperBound()); }
};

namespace stats {

// Scope of a run: 0 the whole team, 1 the member with the given e-mail.
enum Scope { WholeTeam = 0, OneMember = 1 };

// The test that a record of `kind` belongs to the member `email` (a quoted literal inside).
QString memberCondition(Kind kind, const QString& email);

// Bucket builders: fill labels and days of n buckets, index 0 the latest. The number of buckets
// fixes how many lie ahead of today: days 14/21/28 -> 0/6/13, weeks 13/17/26 -> 0/3/12,
// months 12/18/24 -> 0/5/11. Counts and conditions are left empty.
void MakeDayRanges(StatResult& r, int n, const QDate& today);
void MakeWeekRanges(StatResult& r, int n, const QDate& today);
void MakeMonthRanges(StatResult& r, int n, const QDate& today);

// The counting runs. Each throws ComError when a query fails; rows stored before stay.

// One row per value of `column` counted over `source`. Values are compared ignoring case and
// outer blanks, and Null counts with the empty text: the row's label is the trimmed value.
void countByValue(StatResult& r, Kind kind, const QString& column, const QString& source, int scope,
                  const QString& email);

// One row per entry of the kind's tag pick list (options of the kind's prefix and "tag", in the
// order of their text): the records whose comma-separated tag list holds that tag as an item.
void countByTag(StatResult& r, Kind kind, const QString& column, int scope, const QString& email);

// One row per probability option of opportunities, in list order: the opportunities whose
// probability equals the option as a whole number (halves round to even). An option that is no
// number fails the run at that row.
void countByProbability(StatResult& r, int scope, const QString& email);

// Two rows for accounts or contacts: "有" and "无" followed by `oppCaption`, the records with and
// without a link to an existing opportunity.
void countByOpportunity(StatResult& r, Kind kind, const QString& oppCaption, int scope,
                        const QString& email);

// What a time run counts per bucket.
enum class TimeCount {
    Added,      // records created in the bucket
    FollowedUp, // records with a linked schedule item dated in the bucket (each record once)
    Ending,     // opportunities whose expected closing date lies in the bucket
};

// Builds the buckets of `what` for the cycle (1 day, 7 week, 30 month) from `today` and counts
// them. A cycle other than 1, 7 or 30 fails; a scope other than 0 or 1 leaves the counts empty.
void countByTime(StatResult& r, Kind kind, TimeCount what, int cycle, int scope,
                 const QString& email, const QDate& today);

} // namespace stats
} // namespace records
