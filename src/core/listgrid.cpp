#include "core/listgrid.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/fsettings.h"
#include "core/guarded.h"
#include "core/kind.h"
#include "platform/db/comerror.h"
#include "platform/db/commitwatch.h"
#include "platform/db/dialect.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>

namespace {

// Keys bound in one statement, well under SQLite's limit on parameters.
constexpr int kKeysPerStatement = 500;
// Pixels of the member-name column: room for a name with a title ("张伟（销售经理）").
constexpr int kMemberNameWidth = 130;

// Runs "UPDATE <table> SET <assignment> WHERE [<test> AND] <team id> IN (...)" over the team ids
// of the rows of the list on screen, in one transaction. The list may come from a saved query
// (contacts with their accounts); its team id still names the row of the kind's own table.
void updateListedRows(Adodc& adodc, const KindInfo& k, const QString& assignment,
                      const QString& test = {}) {
    const auto& rs = adodc.recordset();
    const QString keyName = k.teamIdColumn();
    const int keyColumn = rs->fieldIndex(keyName);
    if (keyColumn < 0)
        throw rs->noSuchField(keyName);
    std::vector<qint64> keys;
    for (const Variant& v : rs->columnValues(keyColumn)) {
        if (!v.isNull())
            keys.push_back(v.toLong());
    }
    // A row listed twice is still changed once (inverting it twice would undo it).
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());

    const auto conn = adodc.activeConnection();
    Transaction transaction(*conn);
    for (size_t first = 0; first < keys.size(); first += kKeysPerStatement) {
        const size_t count = std::min<size_t>(kKeysPerStatement, keys.size() - first);
        Params params;
        QStringList marks;
        for (size_t i = first; i < first + count; ++i) {
            params << Variant(static_cast<long long>(keys[i]));
            marks << QStringLiteral("?");
        }
        conn->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3%4 IN (%5)")
                          .arg(k.table, assignment,
                               test.isEmpty() ? QString() : test + QStringLiteral(" AND "), keyName,
                               marks.join(u',')),
                      params);
    }
    transaction.commit();
}

} // namespace

void ClearMarks(Connection& conn, Kind kind) {
    if (const KindInfo* k = knownKind(kind)) {
        // A table found without marks stays so while nothing is committed to the file, and every
        // list asks: the answer is kept until the next commit (see CommitWatch).
        static KeptUntilCommit<std::set<QString>> unmarked; // tables
        const std::optional<std::uint64_t> stamp = CommitWatch::shared().stampOf(conn);
        if (stamp && unmarked.under(*stamp).contains(k->table))
            return;
        // Only marked rows are written: a long table is read, not rewritten. Most lists are left
        // with no marks, and a read costs less than a write that changes nothing.
        const QString mark = k->column("check");
        const QString marked = sql::isTrue(mark);
        if (conn.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(k->table, marked))
                .isNull()) {
            if (stamp)
                unmarked.under(*stamp).insert(k->table);
            return;
        }
        // A database that cannot be written keeps its marks and the list shows all the same:
        // the user was told at the start that nothing can be saved.
        if (conn.writeRefusal())
            return;
        conn.execute(QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3").arg(k->table, mark, marked));
    }
}

void UnCheckAll(Adodc& adodc, Kind kind) {
    Guarded(QStringLiteral("Err_UnCheckAll"), [&] {
        if (knownKind(kind))
            ClearMarks(*adodc.activeConnection(), kind);
        adodc.refresh(Adodc::OnFailure::Keep);
    });
}

void CheckRecordSet(Adodc& adodc, Kind kind, int mode) {
    Guarded(QStringLiteral("Err_CheckRecordSet"), [&] {
        if (adodc.recordset()->recordCount() < 1)
            return;
        const KindInfo* k = knownKind(kind);
        if (!k || mode < 0 || mode > 2)
            return;
        const QString mark = k->column("check");
        const QString value = mode == 0   ? sql::boolLiteral(true)
                              : mode == 1 ? sql::boolLiteral(false)
                                          : QStringLiteral("NOT ") + mark;
        updateListedRows(adodc, *k, mark + QStringLiteral(" = ") + value);
    });
}

void StarRecordSet(Adodc& adodc, Kind kind, bool star) {
    Guarded(QStringLiteral("Err_StarRecordSet"), [&] {
        if (adodc.recordset()->recordCount() < 1)
            return;
        const KindInfo* k = knownKind(kind);
        if (!k)
            return;
        updateListedRows(adodc, *k,
                         k->column("my_check") + QStringLiteral(" = ") + sql::boolLiteral(star),
                         sql::isTrue(k->column("check")));
    });
}

void SetDBgrid(DataGrid& grid, Kind kind) {
    const KindInfo* k = knownKind(kind);
    const FSettings* fields = k ? k->fields : nullptr;
    if (!k || !fields)
        return;
    Guarded(QStringLiteral("Err_SetDBgrid"), [&] {
        auto id = grid.column(0);
        id.setCaption(QString());
        id.setWidth(0);
        auto mark = grid.column(1);
        mark.setCaption(QStringLiteral("√"));
        mark.setWidth(20);
        mark.setFormat(CellFormat::Check);
        auto star = grid.column(2);
        star.setCaption(QStringLiteral("*"));
        star.setWidth(20);
        star.setFormat(CellFormat::Star);
        auto name = grid.column(3);
        name.setCaption(QStringLiteral("员工姓名"));
        name.setWidth(kMemberNameWidth);
        for (int i = 1; i <= fields->Count(); ++i) {
            const FSetting& setting = fields->Item(i);
            auto col = grid.column(3 + i);
            if (setting.Visible) {
                col.setCaption(setting.Description);
                col.setWidth(setting.FieldWidth);
            } else {
                col.setWidth(0);
            }
            if (k->yesNoColumns.contains(setting.FieldName, Qt::CaseInsensitive))
                col.setFormat(CellFormat::Check);
            else if (kind == Kind::Opportunity &&
                     setting.FieldName.compare(QLatin1String("opp_succeed_probability"),
                                               Qt::CaseInsensitive) == 0)
                col.setFormat(CellFormat::Percent);
            else
                col.setFormat(CellFormat::Text);
        }
    });
}

void EditGridWidth(Kind kind, const QString& fieldName, int width) {
    Guarded(QStringLiteral("EDIT GRID WIDTH"), [&] {
        zudaravadovuvi db;
        if (!db.Execute(QStringLiteral(
                            "UPDATE fields SET fie_width = ? WHERE fie_type = ? AND fie_name = ?"),
                        {width, int(kind), fieldName})) {
            // A database that cannot be opened has been reported already.
            if (db.oConn())
                ShowError(ComError::ProviderError, db.ErrMsg(), QStringLiteral("SQLite"),
                          QStringLiteral("EDIT GRID WIDTH"));
            return;
        }
        if (const KindInfo* k = knownKind(kind)) {
            k->fields->clear();
            k->fields->GetMySetting(int(kind));
        }
    });
}

void StoreGridWidths(DataGrid& grid, Kind kind) {
    QObject::connect(&grid, &DataGrid::colResize, &grid, [&grid, kind](int column, int width) {
        QString name;
        if (Guarded(QStringLiteral("EDIT GRID WIDTH"),
                    [&] { name = grid.column(column).dataField(); }))
            EditGridWidth(kind, name, width);
    });
}
