#include "records/statistics.h"

#include "core/global.h"
#include "core/progress.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"
#include "platform/db/rowcopy.h"
#include "records/dbread.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace records::stats {

namespace {

void resize(StatResult& r, int n, bool withDays) {
    r.arrDesc = QList<Variant>(n + 1);
    r.arrValue = QList<Variant>(n + 1);
    r.arrCondition = QStringList(n + 1);
    if (withDays) {
        r.arrFirstDay = QList<Variant>(n + 1);
        r.arrEndDay = QList<Variant>(n + 1);
    }
}

bool countsScope(int scope) {
    return scope == WholeTeam || scope == OneMember;
}

void requireScope(int scope) {
    if (!countsScope(scope))
        throw ComError(5, QStringLiteral("无效的过程调用或参数"));
}

// " WHERE <member column> = ?" with its parameter, or nothing for the whole team.
QString memberFilter(const QString& emailColumn, int scope, const QString& keyword = {}) {
    if (scope != OneMember)
        return QString();
    return (keyword.isEmpty() ? QStringLiteral(" WHERE ") : keyword) + emailColumn +
           QStringLiteral(" = ?");
}

Params memberParams(int scope, const QString& email) {
    return scope == OneMember ? Params{email} : Params{};
}

QString both(const QString& condition, const QString& member) {
    return member.isEmpty() ? condition : condition + QStringLiteral(" AND ") + member;
}

QString memberTest(Kind kind, int scope, const QString& email) {
    return scope == OneMember ? memberCondition(kind, email) : QString();
}

// Trimming removes blanks (U+0020) only.
QString trimBlanks(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// How many of n buckets lie ahead of today.
int futureBuckets(int n, std::initializer_list<std::pair<int, int>> table) {
    for (const auto& [count, future] : table) {
        if (count == n)
            return future;
    }
    return 0;
}

QString dayText(const QDate& d) {
    return QStringLiteral("%1-%2-%3").arg(d.year()).arg(d.month()).arg(d.day());
}

QString monthDayText(const QDate& d) {
    return QStringLiteral("%1-%2").arg(d.month()).arg(d.day());
}

// Fills one bucket; `current` is true for today, this week or this month.
void setBucket(StatResult& r, int index, const QDate& first, const QDate& last,
               const QString& label, const QString& currentPrefix, bool current) {
    r.arrDesc[index] = current ? currentPrefix + label : label;
    r.arrFirstDay[index] = Variant(first);
    r.arrEndDay[index] = Variant(last);
}

} // namespace

QString memberCondition(Kind kind, const QString& email) {
    return kindInfo(kind).emailColumn() + QStringLiteral(" = ") + sql::quote(email);
}

void MakeDayRanges(StatResult& r, int n, const QDate& today) {
    resize(r, n, true);
    const int future = futureBuckets(n, {{14, 0}, {21, 6}, {28, 13}});
    for (int i = 0; i < n; ++i) {
        const int offset = future - i;
        const QDate day = today.addDays(offset);
        setBucket(r, i, day, day, dayText(day), QStringLiteral("(今日) "), offset == 0);
    }
}

void MakeWeekRanges(StatResult& r, int n, const QDate& today) {
    resize(r, n, true);
    const int future = futureBuckets(n, {{13, 0}, {17, 3}, {26, 12}});
    const QDate monday = today.addDays(1 - today.dayOfWeek()); // weeks run Monday to Sunday
    for (int i = 0; i < n; ++i) {
        const int offset = future - i;
        const QDate first = monday.addDays(7 * offset);
        const QDate last = first.addDays(6);
        setBucket(r, i, first, last,
                  monthDayText(first) + QStringLiteral(" ... ") + monthDayText(last),
                  QStringLiteral("(本周) "), offset == 0);
    }
}

void MakeMonthRanges(StatResult& r, int n, const QDate& today) {
    resize(r, n, true);
    const int future = futureBuckets(n, {{12, 0}, {18, 5}, {24, 11}});
    const QDate m0(today.year(), today.month(), 1);
    for (int i = 0; i < n; ++i) {
        const int offset = future - i;
        const QDate first = m0.addMonths(offset);
        const QDate last(first.year(), first.month(), first.daysInMonth());
        setBucket(r, i, first, last, QStringLiteral("%1-%2").arg(first.year()).arg(first.month()),
                  QStringLiteral("(本月) "), offset == 0);
    }
}

void countByValue(StatResult& r, Kind kind, const QString& column, const QString& source, int scope,
                  const QString& email) {
    requireScope(scope);
    // Null, empty and blank values share one key, and so do values that differ only in case or
    // outer blanks: the key is what the row's condition compares.
    const QString key = QStringLiteral("TRIM(COALESCE(%1, ''))").arg(column);
    const QString sql = QStringLiteral("SELECT FIRST(%1) AS option_key, COUNT(*) AS option_count "
                                       "FROM %2%3 GROUP BY %1 COLLATE NOCASE "
                                       "ORDER BY %1 COLLATE NOCASE")
                            .arg(key, source, memberFilter(kindInfo(kind).emailColumn(), scope));
    const auto rs = readRows(sql, memberParams(scope, email));
    const int n = rs->recordCount();
    resize(r, n, false);
    const QString member = memberTest(kind, scope, email);
    for (int i = 0; i < n; ++i, rs->moveNext()) {
        const QString label = rs->field(0).str();
        r.arrDesc[i] = label;
        r.arrValue[i] = rs->field(1).toLong();
        r.arrCondition[i] = both(key + QStringLiteral(" = ") + sql::quote(label) +
                                     QStringLiteral(" COLLATE NOCASE"),
                                 member);
    }
}

void countByTag(StatResult& r, Kind kind, const QString& column, int scope, const QString& email) {
    requireScope(scope);
    const KindInfo& k = kindInfo(kind);
    const auto options =
        readRows(QStringLiteral("SELECT opt_description FROM options WHERE opt_object = '%1' AND "
                                "opt_name = 'tag' ORDER BY opt_description")
                     .arg(k.prefix));

    // One pass over the distinct tag lists; each tag then sums the lists that hold it, with the
    // same test as the HASTAG condition that lists its records.
    const auto lists = readRows(
        QStringLiteral("SELECT %1, COUNT(*) FROM %2 WHERE %1 <> ''%3 GROUP BY %1")
            .arg(column, k.table, memberFilter(k.emailColumn(), scope, QStringLiteral(" AND "))),
        memberParams(scope, email));
    std::vector<std::pair<QString, qint64>> counted;
    counted.reserve(std::size_t(lists->recordCount()));
    for (; !lists->eof(); lists->moveNext())
        counted.emplace_back(lists->field(0).str(), lists->field(1).toLong());

    const int n = options->recordCount();
    resize(r, n, false);
    const QString member = memberTest(kind, scope, email);
    ProgressRun progress(n);
    for (int i = 0; i < n; ++i, options->moveNext()) {
        const QString tag = trimBlanks(options->field(0).str());
        qint64 count = 0;
        for (const auto& [list, rows] : counted) {
            if (sql::tagListHas(list, tag))
                count += rows;
        }
        r.arrDesc[i] = tag;
        r.arrValue[i] = count;
        r.arrCondition[i] = both(sql::hasTag(column, tag), member);
        progress.step(i + 1);
    }
}

void countByProbability(StatResult& r, int scope, const QString& email) {
    requireScope(scope);
    const auto options =
        readRows(QStringLiteral("SELECT opt_description FROM options WHERE opt_object = 'opp' AND "
                                "opt_name = 'probability' ORDER BY opt_id"));
    const auto grouped = readRows(
        QStringLiteral("SELECT opp_succeed_probability, COUNT(*) FROM opportunities WHERE "
                       "opp_succeed_probability IS NOT NULL%1 GROUP BY opp_succeed_probability")
            .arg(memberFilter(QStringLiteral("opp_e_email"), scope, QStringLiteral(" AND "))),
        memberParams(scope, email));
    QHash<qint64, qint64> byValue;
    for (; !grouped->eof(); grouped->moveNext())
        byValue.insert(grouped->field(0).toLong(), grouped->field(1).toLong());

    const int n = options->recordCount();
    resize(r, n, false);
    const QString member = memberTest(Kind::Opportunity, scope, email);
    ProgressRun progress(n);
    for (int i = 0; i < n; ++i, options->moveNext()) {
        const QString text = trimBlanks(options->field(0).str());
        r.arrDesc[i] = text;
        const qint64 percent = Variant(text).toLong(); // not a number: error 13
        r.arrValue[i] = byValue.value(percent);
        r.arrCondition[i] =
            both(QStringLiteral("opp_succeed_probability = %1").arg(percent), member);
        progress.step(i + 1);
    }
}

void countByOpportunity(StatResult& r, Kind kind, const QString& oppCaption, int scope,
                        const QString& email) {
    resize(r, 2, false);
    if (!countsScope(scope))
        return;
    const KindInfo& k = kindInfo(kind);
    const QString linked =
        QStringLiteral("%1 IN (SELECT %1 FROM %2)")
            .arg(k.teamIdColumn(), kind == Kind::Account ? QStringLiteral("que_opp_acc")
                                                         : QStringLiteral("que_opp_con"));
    const auto rs = readRows(QStringLiteral("SELECT COUNT(*), TOTAL(CASE WHEN %1 THEN 1 END) "
                                            "FROM %2%3")
                                 .arg(linked, k.table, memberFilter(k.emailColumn(), scope)),
                             memberParams(scope, email));
    const qint64 all = rs->field(0).toLong();
    const qint64 with = rs->field(1).toLong();
    const QString member = memberTest(kind, scope, email);
    r.arrDesc[0] = QStringLiteral("有") + oppCaption;
    r.arrValue[0] = with;
    r.arrCondition[0] = both(linked, member);
    r.arrDesc[1] = QStringLiteral("无") + oppCaption;
    r.arrValue[1] = all - with;
    r.arrCondition[1] = both(QStringLiteral("NOT ") + linked, member);
}

// The first of the buckets (given by their first days, latest first) that a date reaches:
// dates are text of one fixed form, compared as SQLite compares them (bytewise).
std::optional<std::size_t> bucketOfDate(std::string_view date,
                                        const std::vector<QByteArray>& firstDays) {
    for (std::size_t i = 0; i < firstDays.size(); ++i) {
        if (date >= std::string_view(firstDays[i].constData(), std::size_t(firstDays[i].size())))
            return i;
    }
    return std::nullopt;
}

// How many distinct records each bucket has, from (bucket, record's team id) pairs.
std::vector<qint64> distinctPerBucket(std::vector<std::pair<std::size_t, qint64>>& seen,
                                      std::size_t buckets) {
    std::sort(seen.begin(), seen.end());
    seen.erase(std::unique(seen.begin(), seen.end()), seen.end());
    std::vector<qint64> counts(buckets);
    for (const auto& [bucket, record] : seen)
        ++counts[bucket];
    return counts;
}

// The distinct records per bucket of `query`'s rows (a date, a record's team id), the buckets given
// by their first days, latest first. Only text passes the query's own date range.
std::vector<qint64> followedUpRecords(const QString& query, const Params& params,
                                      const std::vector<QByteArray>& firstDays) {
    const auto conn = Connection::open(g_ConnString);
    RowCursor rows(*conn, query, params);
    std::vector<std::pair<std::size_t, qint64>> seen;
    while (rows.next()) {
        if (rows.storage(0) != RowCursor::Storage::Text || rows.isNull(1))
            continue;
        if (const auto bucket = bucketOfDate(rows.utf8(0), firstDays))
            seen.emplace_back(*bucket, rows.integer(1));
    }
    return distinctPerBucket(seen, firstDays.size());
}

// Member addresses hashed and compared as the database compares them (NOCASE).
struct FoldedHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const {
        std::size_t h = 14695981039346656037ull; // FNV-1a
        for (const char c : s)
            h = (h ^ static_cast<unsigned char>(sql::nocaseFolded(c))) * 1099511628211ull;
        return h;
    }
};
struct FoldedEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return sql::nocaseFolded(x) == sql::nocaseFolded(y);
               });
    }
};

// A record or schedule item by its member (numbered as met) and its number in the member's file.
struct MemberKey {
    std::int64_t member;
    std::int64_t id;
    bool operator==(const MemberKey&) const = default;
};
size_t qHash(const MemberKey& k, size_t seed) {
    return qHashMulti(seed, k.member, k.id);
}

class MemberNumbers {
public:
    std::int64_t of(std::string_view email) {
        // Rows read in index order come member by member.
        if (email == m_last)
            return m_lastNumber;
        auto it = m_numbers.find(email);
        if (it == m_numbers.end())
            it = m_numbers.emplace(std::string(email), std::int64_t(m_numbers.size())).first;
        m_last = it->first; // the key's own bytes live as long as the map
        m_lastNumber = it->second;
        return m_lastNumber;
    }

private:
    std::unordered_map<std::string, std::int64_t, FoldedHash, FoldedEqual> m_numbers;
    std::string_view m_last;
    std::int64_t m_lastNumber = 0;
};

// The same count as followedUpRecords over the kind's join of records, links and schedule items,
// by one pass over each of the three tables, joined here by member and number. Over many months
// of items this reads each table once in index order, where the join looks up every item's link
// and record. Numbers are whole numbers in every table; another value matches nothing.
std::vector<qint64> followedUpByPasses(Kind kind, const QString& itemRange, int scope,
                                       const QString& email,
                                       const std::vector<QByteArray>& firstDays) {
    using Storage = RowCursor::Storage;
    const KindInfo& k = kindInfo(kind);
    const KindLink link = kindLink(kind, Kind::Task);
    const Params params = memberParams(scope, email);
    const auto conn = Connection::open(g_ConnString);
    MemberNumbers members;

    QHash<MemberKey, std::size_t> itemBuckets;
    {
        RowCursor rows(*conn,
                       QStringLiteral("SELECT tas_e_email, tas_id, tas_date FROM tasks WHERE %1%2")
                           .arg(itemRange, memberFilter(QStringLiteral("tas_e_email"), scope,
                                                        QStringLiteral(" AND "))),
                       params);
        while (rows.next()) {
            if (rows.storage(1) != Storage::Integer || rows.storage(2) != Storage::Text)
                continue;
            if (const auto bucket = bucketOfDate(rows.utf8(2), firstDays))
                itemBuckets.insert(MemberKey{members.of(rows.utf8(0)), rows.integer(1)}, *bucket);
        }
    }
    QHash<MemberKey, qint64> recordIds;
    {
        RowCursor rows(*conn,
                       QStringLiteral("SELECT %1, %2, %3 FROM %4%5 ORDER BY %1")
                           .arg(k.emailColumn(), k.idColumn(), k.teamIdColumn(), k.table,
                                memberFilter(k.emailColumn(), scope)),
                       params);
        recordIds.reserve(itemBuckets.size());
        while (rows.next()) {
            if (rows.storage(1) == Storage::Integer && rows.storage(2) == Storage::Integer &&
                rows.integer(2) > 0)
                recordIds.insert(MemberKey{members.of(rows.utf8(0)), rows.integer(1)},
                                 rows.integer(2));
        }
    }
    std::vector<std::pair<std::size_t, qint64>> seen;
    seen.reserve(itemBuckets.size());
    RowCursor rows(*conn,
                   QStringLiteral("SELECT e_email, %1, %2 FROM %3%4 ORDER BY e_email")
                       .arg(link.secondColumn, link.firstColumn, link.table,
                            memberFilter(QStringLiteral("e_email"), scope)),
                   params);
    while (rows.next()) {
        if (rows.storage(1) != Storage::Integer || rows.storage(2) != Storage::Integer)
            continue;
        const std::int64_t member = members.of(rows.utf8(0));
        const auto item = itemBuckets.constFind({member, rows.integer(1)});
        if (item == itemBuckets.cend())
            continue;
        const auto record = recordIds.constFind({member, rows.integer(2)});
        if (record != recordIds.cend())
            seen.emplace_back(*item, *record);
    }
    return distinctPerBucket(seen, firstDays.size());
}

void countByTime(StatResult& r, Kind kind, TimeCount what, int cycle, int scope,
                 const QString& email, const QDate& today) {
    static const QHash<int, std::array<int, 3>> buckets{
        // cycle -> buckets of Added, FollowedUp, Ending
        {1, {14, 21, 28}},
        {7, {13, 17, 26}},
        {30, {12, 18, 24}},
    };
    if (!buckets.contains(cycle))
        throw ComError(5, QStringLiteral("无效的过程调用或参数"));
    const int n = buckets.value(cycle)[std::size_t(what)];
    if (cycle == 1)
        MakeDayRanges(r, n, today);
    else if (cycle == 7)
        MakeWeekRanges(r, n, today);
    else
        MakeMonthRanges(r, n, today);
    if (!countsScope(scope))
        return;

    const KindInfo& k = kindInfo(kind);
    const QString team = k.teamIdColumn();
    QString column = k.column("create_date");
    QString source = k.table;
    QString extra;
    QString emailColumn = k.emailColumn();
    if (what == TimeCount::Ending) {
        column = QStringLiteral("opp_die_date");
    } else if (what == TimeCount::FollowedUp) {
        // A record counts once per bucket, however many of its schedule items fall in it.
        column = QStringLiteral("tas_date");
        source = QStringLiteral("que_%1_tasks").arg(k.table);
        extra = QStringLiteral(" AND %1 > 0").arg(team);
        emailColumn = QStringLiteral("tas_e_email");
    }

    const QDate spanFirst = r.arrFirstDay[n - 1].toDate().date();
    const QDate spanLast = r.arrEndDay[0].toDate().date();
    const QString span = sql::dayRange(column, spanFirst, spanLast) + extra +
                         memberFilter(emailColumn, scope, QStringLiteral(" AND "));
    // The buckets are contiguous: a day belongs to the first (latest) bucket that it reaches.
    // Both ways below count with the whole-day bounds of the row conditions.
    QHash<int, qint64> byBucket;
    if (what == TimeCount::FollowedUp) {
        // A record counts once per bucket, however many of its items fall in it. The join of
        // records, links and items is stepped once and the buckets told apart here.
        std::vector<QByteArray> firstDays(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            firstDays[std::size_t(i)] =
                sql::dateLiteral(r.arrFirstDay[i].toDate().date()).mid(1).chopped(1).toUtf8();
        // Over half a year and more, nearly every item of the team is in the span: a pass over
        // each table costs less than looking up each item's link and record.
        const qint64 days = spanFirst.daysTo(spanLast);
        const auto buckets =
            days > 183 ? followedUpByPasses(kind, sql::dayRange(column, spanFirst, spanLast), scope,
                                            email, firstDays)
                       : followedUpRecords(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4")
                                               .arg(column, team, source, span),
                                           memberParams(scope, email), firstDays);
        for (int i = 0; i < n; ++i)
            byBucket.insert(i, buckets[std::size_t(i)]);
    } else {
        // Records are counted per day, and the days summed per bucket.
        const auto rs = readRows(
            QStringLiteral("SELECT substr(%1, 1, 10), COUNT(*) FROM %2 WHERE %3 GROUP BY 1")
                .arg(column, source, span),
            memberParams(scope, email));
        for (; !rs->eof(); rs->moveNext()) {
            const QDate day = QDate::fromString(rs->field(0).str(), QStringLiteral("yyyy-MM-dd"));
            for (int i = 0; i < n; ++i) {
                if (day >= r.arrFirstDay[i].toDate().date()) {
                    byBucket[i] += rs->field(1).toLong();
                    break;
                }
            }
        }
    }

    const QString member =
        scope == OneMember ? emailColumn + QStringLiteral(" = ") + sql::quote(email) : QString();
    ProgressRun progress(n);
    for (int i = 0; i < n; ++i) {
        const QString inBucket =
            sql::dayRange(column, r.arrFirstDay[i].toDate().date(), r.arrEndDay[i].toDate().date());
        r.arrValue[i] = byBucket.value(i);
        if (what == TimeCount::FollowedUp) {
            r.arrCondition[i] =
                QStringLiteral("%1 IN (SELECT %1 FROM %2 WHERE %3%4%5)")
                    .arg(team, source, inBucket, extra,
                         member.isEmpty() ? QString() : QStringLiteral(" AND ") + member);
        } else {
            r.arrCondition[i] = both(inBucket, member);
        }
        progress.step(i + 1);
    }
}

} // namespace records::stats
