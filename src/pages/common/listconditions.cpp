#include "pages/common/listconditions.h"

#include "core/fsettings.h"
#include "records/dbread.h"

namespace listpages {

namespace {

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
    // SelectFields ends in a blank.
    return QStringLiteral("SELECT ") + kind.fields->SelectFields + QStringLiteral("FROM ") +
           kind.listSource() + u' ' + condition;
}

QString ConditionOfRecordSource(const QString& recordSource) {
    const qsizetype at = recordSource.indexOf(QLatin1String(" WHERE"), 0, Qt::CaseInsensitive);
    return at < 0 ? QString() : recordSource.mid(at);
}

bool RunStatistics(const StatPage& page, int scope, const QString& email, QList<StatRow>& rows) {
    rows.clear();
    records::StatResult result;
    const bool ok = page.count(result, scope, email);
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
    return ok;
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

QList<MemberCount> MemberCounts(const ListKind& kind, const QString& rowCondition,
                                bool everyMember) {
    const QString source = kind.listSource();
    const QString emailColumn = kind.info().emailColumn();
    // Counting by e-mail alone lets the member index answer an unconditioned count; the name
    // comes from one record of the member.
    const QString counts = QStringLiteral("SELECT %1 AS m, COUNT(*) AS n FROM %2%3 GROUP BY %1")
                               .arg(emailColumn, source, where(rowCondition));
    QString sql;
    if (everyMember) {
        sql = QStringLiteral("SELECT e.e_email, e.e_name, COALESCE(c.n, 0) FROM employees AS e "
                             "LEFT JOIN (%1) AS c ON c.m = e.e_email ORDER BY e.id")
                  .arg(counts);
    } else {
        sql = QStringLiteral("SELECT c.m, (SELECT %1 FROM %2 WHERE %3 = c.m LIMIT 1), c.n "
                             "FROM (%4) AS c ORDER BY c.m")
                  .arg(kind.column("e_name"), source, emailColumn, counts);
    }
    const auto rs = records::readRows(sql);
    QList<MemberCount> members;
    for (; !rs->eof(); rs->moveNext()) {
        MemberCount m;
        m.email = rs->field(0).str();
        m.name = rs->field(1).str();
        m.count = rs->field(2).isNull() ? 0 : rs->field(2).toLong();
        members.append(m);
    }
    return members;
}

} // namespace listpages
