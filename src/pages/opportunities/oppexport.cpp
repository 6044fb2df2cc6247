#include "pages/opportunities/oppexport.h"

#include "core/global.h"
#include "platform/db/dialect.h"
#include "platform/db/recordset.h"

QString MarkedOpportunityCostsSql() {
    // A link names a schedule item at most once (unique links), so the join adds each item once.
    // The marked rows lead the join, found through their index, whatever the size of the tables.
    return QStringLiteral(
               "SELECT o.opp_team_id, %1 AS Sum_Outlay "
               "FROM opportunities AS o INDEXED BY ix_opportunities_marked "
               "CROSS JOIN opportunities_tasks AS l "
               "ON l.e_email = o.opp_e_email AND l.opp_id1 = o.opp_id "
               "CROSS JOIN tasks AS t ON t.tas_e_email = o.opp_e_email AND t.tas_id = l.tas_id1 "
               "WHERE o.opp_check <> 0 AND t.tas_outlay IS NOT NULL GROUP BY o.opp_team_id")
        .arg(sql::currencyUnitsSum(QStringLiteral("t.tas_outlay")));
}

QHash<qint64, qint64> MarkedOpportunityCosts(Connection& conn) {
    const auto rs = conn.query(MarkedOpportunityCostsSql());
    QHash<qint64, qint64> costs;
    costs.reserve(rs->recordCount());
    for (; !rs->eof(); rs->moveNext())
        costs.insert(rs->field(0).toLong(), rs->field(1).toLong());
    return costs;
}

listpages::SumsExport OpportunityCostExport() {
    listpages::SumsExport e;
    e.item = QStringLiteral("导出费用统计表");
    e.notice = [] {
        const QString crlf2 = QStringLiteral("\r\n\r\n");
        return QStringLiteral("这个功能是对每个") + g_OppCaption +
               QStringLiteral("的费用的统计表,") + crlf2 +
               QStringLiteral("如需要详细内容,请执行导出内容到Word/HTML文档") + crlf2 +
               QStringLiteral("如果您选择的记录比较多,计算速度会比较慢,请耐心等候。");
    };
    e.header = {QStringLiteral("总费用")};
    // Each line ends with a comma after the total, which stays empty without a costed item.
    e.none = {QString(), QString()};
    e.sums = [](Connection& conn) {
        QHash<qint64, QStringList> fields;
        const QHash<qint64, qint64> costs = MarkedOpportunityCosts(conn);
        for (auto it = costs.begin(); it != costs.end(); ++it)
            fields.insert(it.key(), {Variant::currencyUnits(it.value()).str(), QString()});
        return fields;
    };
    return e;
}
