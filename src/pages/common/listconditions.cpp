#include "pages/common/listconditions.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "platform/db/comerror.h"
#include "platform/db/commitwatch.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"
#include "platform/db/rowcopy.h"

#include <algorithm>
#include <map>

namespace listpages {

namespace {

// The team ids of a list, for testing many ids against them: a bitmap over their range (team
// ids are numbered densely), or a sorted vector when they are spread thin.
class KeySet {
public:
    explicit KeySet(const std::vector<Variant>* listed) {
        if (!listed)
            return;
        for (const Variant& key : *listed) {
            if (!key.isNull())
                m_sorted.push_back(key.toLong());
        }
        if (m_sorted.empty())
            return;
        const auto [lo, hi] = std::minmax_element(m_sorted.begin(), m_sorted.end());
        const quint64 range = quint64(*hi) - quint64(*lo) + 1;
        if (range <= quint64(m_sorted.size()) * 64) {
            m_low = *lo;
            m_bits.assign(range, false);
            for (qint64 k : m_sorted)
                m_bits[quint64(k - m_low)] = true;
            m_sorted.clear();
        } else {
            std::sort(m_sorted.begin(), m_sorted.end());
        }
    }
    bool contains(qint64 id) const {
        if (!m_bits.empty())
            return id >= m_low && quint64(id - m_low) < m_bits.size() &&
                   m_bits[quint64(id - m_low)];
        return std::binary_search(m_sorted.begin(), m_sorted.end(), id);
    }

private:
    qint64 m_low = 0;
    std::vector<bool> m_bits;
    std::vector<qint64> m_sorted;
};

QString where(const QString& test) {
    return test.isEmpty() ? QString() : QStringLiteral(" WHERE ") + test;
}

QString both(const QString& first, const QString& second) {
    if (first.isEmpty())
        return second;
    if (second.isEmpty())
        return first;
    return u'(' + first + QStringLiteral(") AND ") + second;
}

} // namespace

const StatPage* ListKind::statPage(int page) const {
    for (const StatPage& p : statPages) {
        if (p.page == page)
            return &p;
    }
    return nullptr;
}

QString ListQuery(const ListKind& kind, const QString& condition) {
    // The list reads these of its rows by name: without them the list cannot show a record.
    QStringList selected;
    for (const QString& f : kind.fields()->SelectFields.split(u','))
        selected << f.trimmed();
    QStringList missing;
    for (const QString& needed :
         {kind.info().idColumn(), kind.nameColumn, kind.info().emailColumn()})
        if (!selected.contains(needed, Qt::CaseInsensitive))
            missing << needed;
    if (!missing.isEmpty())
        throw ComError(ComError::ItemNotFound,
                       QStringLiteral("列表栏目设置中缺少 %1，无法列出记录。请在“设定软件界面”中"
                                      "恢复这些栏目。")
                           .arg(missing.join(QStringLiteral("、"))));
    // SelectFields ends in a blank.
    return QStringLiteral("SELECT ") + kind.fields()->SelectFields + QStringLiteral("FROM ") +
           kind.listSource() + u' ' + condition;
}

QString ConditionOfRecordSource(const QString& recordSource) {
    const qsizetype at = recordSource.indexOf(QLatin1String(" WHERE"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : recordSource.mid(at);
}

bool RunStatistics(const StatPage& page, int scope, const QString& email, QList<StatRow>& rows) {
    rows.clear();
    records::StatResult result;
    // A run that failed counted some rows or none, and made its time buckets before it counted:
    // none of them is shown, so that no figure stands for a count that was not made.
    if (!page.count(result, scope, email))
        return false;
    for (int i = 0; i < result.rowCount(); ++i) {
        StatRow row;
        row.text = result.arrDesc.value(i).str();
        row.count = result.arrValue.value(i).isNull() ? 0 : result.arrValue.value(i).toLong();
        if (page.timeBuckets) {
            const Variant first = result.arrFirstDay.value(i);
            const Variant last = result.arrEndDay.value(i);
            row.firstDay = first.isNull() ? QDate() : first.toDate().date();
            row.endDay = last.isNull() ? QDate() : last.toDate().date();
        }
        row.condition = result.arrCondition.value(i);
        rows.append(row);
    }
    return true;
}

QString RowClickCondition(const ListKind& kind, const QString& rowCondition, int scope,
                          const QString& email) {
    if (scope == 0)
        return where(rowCondition);
    if (scope == 1)
        return where(both(rowCondition, records::stats::memberCondition(kind.kind, email)));
    return {};
}

QString MemberClickCondition(const ListKind& kind, const QString& rowCondition,
                             const QString& email) {
    return where(both(rowCondition, records::stats::memberCondition(kind.kind, email)));
}

QList<MemberCount> MemberCounts(const ListKind& kind, const std::vector<Variant>* listed,
                                bool everyMember) {
    const QString table = kind.info().table;
    const QString emailColumn = kind.info().emailColumn();
    const KeySet shown(listed);
    const auto conn = Connection::open(g_ConnString);
    // A list narrowed by any condition is counted without running that condition again: the
    // member index gives every record's member and team id, and LISTED_ROW tells whether the
    // list on screen holds that team id. The function lives on this connection only.
    conn->defineIntegerTest(QStringLiteral("LISTED_ROW"),
                            [&shown](std::int64_t id) { return shown.contains(id); });
    const QString counted =
        listed ? QStringLiteral("SUM(LISTED_ROW(%1))").arg(kind.info().teamIdColumn())
               : QStringLiteral("COUNT(*)");
    const QString counts = QStringLiteral("SELECT %1 AS m, %2 AS n FROM %3 GROUP BY %1")
                               .arg(emailColumn, counted, table);
    // The name comes from the team's member list, or from one record of the member.
    const QString sql =
        everyMember
            ? QStringLiteral("SELECT e.e_email, e.e_name, COALESCE(c.n, 0) FROM employees AS e "
                             "LEFT JOIN (%1) AS c ON c.m = e.e_email ORDER BY e.id")
                  .arg(counts)
            : QStringLiteral("SELECT c.m, (SELECT %1 FROM %2 WHERE %3 = c.m LIMIT 1), c.n "
                             "FROM (%4) AS c WHERE c.n > 0 ORDER BY c.m")
                  .arg(kind.column("e_name"), table, emailColumn, counts);
    QList<MemberCount> members;
    for (const auto rs = conn->query(sql); !rs->eof(); rs->moveNext()) {
        MemberCount m;
        m.email = rs->field(0).str();
        m.name = rs->field(1).str();
        m.count = rs->field(2).isNull() ? 0 : rs->field(2).toLong();
        members.append(m);
    }
    return members;
}

namespace {

// What a result kept below was read from: the database, the table, and the database's state,
// which any commit changes. A result is good while the state it was read in holds.
struct ReadState {
    QString path, table;
    std::uint64_t stamp = 0;
    bool operator==(const ReadState&) const = default;

    static ReadState now(const QString& table) {
        return {g_ConnString, table, CommitWatch::shared().stamp(g_ConnString)};
    }
};

// The database's NOCASE: ASCII letters folded, everything else as stored.
QByteArray foldedEmail(const QString& email) {
    QByteArray k = email.toUtf8();
    for (char& c : k)
        c = sql::nocaseFolded(c);
    return k;
}

// The name of each member of a kind's table, from one record of the member, kept while nothing
// is committed: a list's member counts name every member of the list on each click.
class MemberNames {
public:
    // The names of members in `table`, each given by its e-mail as a row spells it and that
    // e-mail folded as the database compares it; an e-mail without records gets an empty name.
    std::vector<QString> of(const ListKind& kind,
                            const std::vector<std::pair<QByteArray, QString>>& members) {
        const QString& table = kind.info().table;
        if (const ReadState state = ReadState::now(table); state != m_state) {
            m_names.clear();
            m_state = state;
        }
        std::vector<QString> names(members.size());
        std::vector<std::size_t> missing;
        for (std::size_t i = 0; i < members.size(); ++i) {
            const auto it = m_names.find(members[i].first);
            if (it == m_names.end())
                missing.push_back(i);
            else
                names[i] = it->second;
        }
        if (missing.empty())
            return names;
        const auto conn = Connection::open(g_ConnString);
        const QString nameOf = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                   .arg(kind.column("e_name"), table, kind.info().emailColumn());
        // One statement, bound again for each member, in one read of the database.
        Transaction reading(*conn, Transaction::Lock::Reading);
        RowCursor name(*conn, nameOf, {QString()});
        for (std::size_t i : missing) {
            name.rerun({members[i].second});
            if (name.next())
                names[i] = name.text(0);
            m_names.emplace(members[i].first, names[i]);
        }
        reading.commit();
        return names;
    }

private:
    ReadState m_state;
    std::map<QByteArray, QString> m_names;
};

} // namespace

QList<MemberCount> TableMemberCounts(const ListKind& kind) {
    struct Kept {
        ReadState state;
        QList<MemberCount> members;
    };
    static std::vector<Kept> kept;
    // Taken before counting: a commit during the count gives the next call a new state.
    const QString& table = kind.info().table;
    const ReadState state = ReadState::now(table);
    for (const Kept& k : kept) {
        if (k.state == state)
            return k.members;
    }
    QList<MemberCount> members = MemberCounts(kind, nullptr, false);
    std::erase_if(kept, [&](const Kept& k) { return k.state.table == table; });
    kept.push_back({state, members});
    return members;
}

QList<MemberCount> MemberCountsOfRows(const ListKind& kind, const std::vector<TextCount>& members,
                                      bool everyMember) {
    struct Tally {
        QString email; // as the first of its rows spells it
        qint64 count = 0;
    };
    std::map<QByteArray, Tally> byKey; // in the order of the e-mails
    for (const auto& [email, rows] : members) {
        Tally& tally = byKey[foldedEmail(email)];
        if (tally.email.isNull())
            tally.email = email;
        tally.count += rows;
    }

    QList<MemberCount> result;
    if (everyMember) {
        const auto conn = Connection::open(g_ConnString);
        for (const auto rs =
                 conn->query(QStringLiteral("SELECT e_email, e_name FROM employees ORDER BY id"));
             !rs->eof(); rs->moveNext()) {
            MemberCount m;
            m.email = rs->field(0).str();
            m.name = rs->field(1).str();
            const auto it = byKey.find(foldedEmail(m.email));
            m.count = it == byKey.end() ? 0 : it->second.count;
            result.append(m);
        }
        return result;
    }
    std::vector<std::pair<QByteArray, QString>> keyed;
    keyed.reserve(byKey.size());
    for (const auto& [key, tally] : byKey)
        keyed.emplace_back(key, tally.email);
    static MemberNames names;
    const std::vector<QString> nameOf = names.of(kind, keyed);
    result.reserve(qsizetype(byKey.size()));
    std::size_t i = 0;
    for (const auto& [key, tally] : byKey) {
        MemberCount m;
        m.email = tally.email;
        m.name = nameOf[i++];
        m.count = tally.count;
        result.append(std::move(m));
    }
    return result;
}

} // namespace listpages
