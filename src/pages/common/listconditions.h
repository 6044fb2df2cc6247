#pragma once

#include "pages/common/listkind.h"
#include "platform/db/variant.h"

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

// What the list pages select and count, without widgets: the list query, the statistics rows with
// the condition of each, the conditions of a statistics-row click and of a member click, and the
// per-member counts of the left pane. Every condition that carries outside text (a row's value, a
// member's e-mail) carries it as a quoted literal; a row's count and the rows its click lists
// come from the same condition, so they always agree, and the member counts of a row are those
// of the rows it lists.
namespace listpages {

// The kind's list query: "SELECT <list columns> FROM <source> <condition>". Throws ComError,
// without a query, when the kind's list-column settings lack its id, name or member e-mail.
QString ListQuery(const ListKind& kind, const QString& condition);

// The condition string of a record source: from its first " WHERE" to its end, "" without one.
QString ConditionOfRecordSource(const QString& recordSource);

// One row of a statistics list.
struct StatRow {
    QString text;
    qint64 count = 0;
    QDate firstDay, endDay; // time pages only
    QString condition;      // without "WHERE": exactly the records counted in the row
};

// Runs the page's count for the scope into `rows` (cleared first). False when the run failed; it
// has reported its error, and `rows` stays empty.
bool RunStatistics(const StatPage& page, int scope, const QString& email, QList<StatRow>& rows);

// The condition string (" WHERE ...") of a click on a statistics row under the query scope: the
// row's test, and under scope 1 also the member test. Empty for any other scope.
QString RowClickCondition(const ListKind& kind, const QString& rowCondition, int scope,
                          const QString& email);

// The condition string of a click on member `email` in the left pane: that member's records among
// those of `rowCondition` (every record of the member when it is empty).
QString MemberClickCondition(const ListKind& kind, const QString& rowCondition,
                             const QString& email);

// One row of the left pane's member list.
struct MemberCount {
    QString email;
    QString name;
    qint64 count = 0;

    bool operator==(const MemberCount&) const = default;
};

// Per-member counts of the kind's records whose team ids are `listed` (the list on screen), or of
// all its records when `listed` is null. Only members with records appear, in the order of their
// e-mails, unless `everyMember`: then every team member appears, in the order of the members
// table, with 0 where none of the records is theirs. Throws ComError when the database cannot be
// read.
QList<MemberCount> MemberCounts(const ListKind& kind, const std::vector<Variant>* listed,
                                bool everyMember);

// MemberCounts of all the kind's records, kept from one call to the next while nothing at all is
// committed to the database: a list under a condition (a keyword search) counts the whole table
// each time it is shown, and those counts change only with what is written.
QList<MemberCount> TableMemberCounts(const ListKind& kind);

// A member e-mail as the list spells it, and how many of its rows hold it.
using TextCount = std::pair<QString, std::int64_t>;

// As MemberCounts for a list on screen, counted from its rows' member e-mails (`members`, each
// distinct spelling with its number of rows, as Recordset::textCounts gives them) without reading
// the records again: e-mails that differ only in ASCII case count as one member, as the database
// compares them.
QList<MemberCount> MemberCountsOfRows(const ListKind& kind, const std::vector<TextCount>& members,
                                      bool everyMember);

} // namespace listpages
