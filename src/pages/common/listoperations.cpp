/*
 * Exports the marked records of a list page to a CSV file, with or without sums at the end of each
 * line. MarkedRecords reads the marked rows and keeps those that the list holds. ExportMarked asks
 * for a path and hands such a recordset to WriteExport, which takes its first line from
 * ExportHeader and its sums either from the kind's own export or, record by record, from
 * RevenueOf. Header and cells are built in different places, so their order must be changed
 * together.
 */
#include "pages/common/listoperations.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/progress.h"
#include "pages/common/csvfile.h"
#include "pages/common/listconditions.h"
#include "platform/db/dialect.h"
#include "platform/grid/adodc.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"
#include "records/dbread.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <unordered_set>

namespace listpages {

QStringList BaseOperationItems(const ListKind& kind) {
    // The positions must match ListOperation: the separator is item 2 and the export with sums is
    // item 4.
    return {QStringLiteral("关注这些记录"), QStringLiteral("不关注这些记录"),
            QStringLiteral("-----"), QStringLiteral("导出到Excel/CSV表"),
            kind.sumsExport ? kind.sumsExport->item : QStringLiteral("导出预计收益和费用统计表")};
}

QString MarkedRecordsSql(const ListKind& kind) {
    // No space is put before "FROM ", so SelectFields must end with one.
    return QStringLiteral("SELECT ") + kind.fields()->SelectFields + QStringLiteral("FROM ") +
           kind.listSource() + QStringLiteral(" WHERE ") + sql::isTrue(kind.column("check"));
}

// Reads every marked record of the kind and then filters by the ids on screen. With ids 3 and 7
// listed and 3, 5 and 7 marked, the result holds 3 and 7.
std::shared_ptr<Recordset> MarkedRecords(const ListKind& kind, const Adodc& list) {
    const QString select = MarkedRecordsSql(kind);
    // A list without a condition holds every record: none of the marked ones is left out.
    if (list.recordSource().startsWith(QStringLiteral("SELECT ")) &&
        ConditionOfRecordSource(list.recordSource()).trimmed().isEmpty())
        return records::readRows(select);
    const auto& shown = list.recordset();
    // Column 0 is the record's id in both recordsets. A closed or empty list leaves this set
    // empty, so the filter lets no record through.
    std::unordered_set<qint64> listed;
    if (shown->isOpen() && shown->recordCount() > 0) {
        for (const Variant& key : shown->columnValues(0)) {
            if (!key.isNull())
                listed.insert(key.toLong());
        }
    }
    auto marked = records::readRows(select);
    // The set is moved into the filter, which outlives this function together with the returned
    // recordset.
    marked->setFilter([listed = std::move(listed)](const Recordset& rs, int row) {
        const Variant key = rs.sourceValue(row, 0);
        return !key.isNull() && listed.count(key.toLong()) > 0;
    });
    return marked;
}

QStringList ExportHeader(const ListKind& kind, bool revenue) {
    QStringList header{QStringLiteral("员工姓名")};
    for (const FSetting& setting : *kind.fields())
        header << setting.Description;
    if (revenue && kind.sumsExport) {
        header << kind.sumsExport->header;
    } else if (revenue) {
        header << QStringLiteral("总费用(日程活动) ")
               << QStringLiteral(" 预计总金额(相关任务/项目)")
               << QStringLiteral(" 加权预计总金额(相关任务/项目) ");
    }
    return header;
}

// Runs two queries, one for the outlay and one for both sales figures. An estimate of 1000 with a
// quantity factor of 2 and a probability of 50 adds 2000 to the expected sum and 1000 to the
// weighted one.
RevenueSums RevenueOf(Connection& conn, const ListKind& kind, qint32 id, const QString& email) {
    const KindLink tasks = kindLink(kind.kind, Kind::Task);
    const KindLink opps = kindLink(kind.kind, Kind::Opportunity);
    // The values bind to the question marks in the order of the text: member, record id, member.
    // As the ids are tested with IN, a schedule item linked twice is still summed once.
    const auto outlay = conn.query(
        QStringLiteral("SELECT %4 AS Sum_Outlay FROM tasks WHERE tas_e_email = ? AND "
                       "tas_id IN (SELECT DISTINCT %1 FROM %2 WHERE %3 = ? AND e_email = ?)")
            .arg(tasks.secondColumn, tasks.table, tasks.firstColumn,
                 sql::currencyUnitsSum(QStringLiteral("tas_outlay"))),
        {email, id, email});
    // The success probability is in per cent.
    const auto sales =
        conn.query(QStringLiteral("SELECT %4 AS sales1, %5 AS sales2 "
                                  "FROM opportunities WHERE opp_e_email = ? AND opp_id IN "
                                  "(SELECT DISTINCT %1 FROM %2 WHERE %3 = ? AND e_email = ?)")
                       .arg(opps.secondColumn, opps.table, opps.firstColumn,
                            sql::currencyUnitsSum(QStringLiteral("opp_estimate_sale * opp_sale")),
                            sql::currencyUnitsSum(QStringLiteral(
                                "opp_succeed_probability * opp_estimate_sale * opp_sale / 100.0"))),
                   {email, id, email});
    // SQL gives null, not 0, for a SUM over no rows.
    auto units = [](const Variant& v) { return v.isNull() ? 0 : v.toLong(); };
    return {units(outlay->field(0)), units(sales->field(0)), units(sales->field(1))};
}

void WriteExport(const ListKind& kind, Recordset& marked, bool revenue, const QString& path) {
    CsvFile file(path);
    file.writeLine(ExportHeader(kind, revenue));
    std::shared_ptr<Connection> conn;
    QHash<qint64, QStringList> sums; // of a kind's own export, read at once
    // One connection serves all lines. It stays null for the plain export, which never uses it.
    if (revenue)
        conn = Connection::open(g_ConnString);
    if (revenue && kind.sumsExport)
        sums = kind.sumsExport->sums(*conn);
    const int total = marked.recordCount();
    ProgressRun progress(total);
    int row = 0;
    // The row number and the recordset's cursor must advance together: appendText and value read
    // by row, while field reads the current record.
    for (marked.moveFirst(); !marked.eof(); marked.moveNext(), ++row) {
        // Field 3 is the member's name; the configured columns follow. Each cell's text goes
        // straight into the file's line.
        for (int c = 3; c < marked.fieldCount(); ++c)
            file.addField([&](QString& out) { marked.appendText(row, c, out); });
        // The pointer refers either to the kind's own default fields or to an entry of sums;
        // neither changes during the loop.
        if (revenue && kind.sumsExport) {
            // The row's fields are read where they are kept, not copied for every line.
            const QStringList* fields = &kind.sumsExport->none;
            const Variant key = marked.value(row, 0);
            if (!key.isNull()) {
                const auto found = sums.constFind(key.toLong());
                if (found != sums.cend())
                    fields = &*found;
            }
            for (const QString& field : *fields)
                file.addField(field);
        } else if (revenue) {
            // A null id is looked up as 0.
            const Variant id = marked.field(kind.info().idColumn());
            const RevenueSums sums = RevenueOf(*conn, kind, id.isNull() ? 0 : id.toInt(),
                                               marked.field(kind.info().emailColumn()).str());
            // The order is that of the three captions in ExportHeader. The sums are in
            // ten-thousandths, so 12500 is written as 1.25.
            for (const qint64 units : {sums.outlay, sums.sales, sums.weighted})
                file.addField(Variant::currencyUnits(units).str());
        }
        file.endLine();
        progress.step(row + 1);
    }
    file.commit();
}

QString ExportMarked(const ListKind& kind, Recordset& marked, bool revenue, QWidget* parent) {
    if (revenue)
        ui::message(kind.sumsExport ? kind.sumsExport->notice() : kind.revenueNotice(),
                    ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(), parent);
    const QString offered =
        QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(DefaultExportName(ui::clock().now()));
    QString path = ui::dialogs().saveFileName(parent, QStringLiteral("另存为"), offered,
                                              QStringLiteral("csv文件 (*.csv)"));
    if (path.isEmpty())
        return {}; // cancelled
    // A path that ends in a separator has an empty file name and is turned down like a blank one.
    // A name such as "out" becomes "out.csv", while "out.txt" keeps its own extension.
    const QFileInfo chosen(path);
    if (chosen.fileName().trimmed().isEmpty()) {
        ui::message(QStringLiteral("请选择要生成的文件名"), ui::Icon::Information, ui::Buttons::Ok,
                    ui::defaultTitle(), parent);
        return {};
    }
    // The desktop opens the file by its extension.
    if (chosen.suffix().isEmpty())
        path += QStringLiteral(".csv");
    WriteExport(kind, marked, revenue, path);
    ui::OpenAddress(QUrl::fromLocalFile(path), parent);
    return path;
}

} // namespace listpages
