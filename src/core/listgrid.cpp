#include "core/listgrid.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/fsettings.h"
#include "platform/db/comerror.h"
#include "platform/db/dialect.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QStringList>
#include <algorithm>

namespace {

struct Kind {
    const char* table;
    const char* prefix;
    QStringList yesNoColumns; // shown as "√"
};

const Kind* kindOf(int code) {
    static const Kind kinds[] = {
        {"opportunities", "opp", {QStringLiteral("opp_private")}},
        {"accounts", "acc", {QStringLiteral("acc_private")}},
        {"contacts", "con", {QStringLiteral("con_private")}},
        {"tasks",
         "tas",
         {QStringLiteral("tas_private"), QStringLiteral("tas_closed"), QStringLiteral("tas_remind"),
          QStringLiteral("tas_again")}},
        {"documents", "doc", {}},
    };
    return code >= 1 && code <= 5 ? &kinds[code - 1] : nullptr;
}

QString column(const Kind& k, const char* suffix) {
    return QString::fromLatin1(k.prefix) + QLatin1String(suffix);
}

// Keys bound in one statement, well under SQLite's limit on parameters.
constexpr int kKeysPerStatement = 500;

// Runs "UPDATE <table> SET <assignment> WHERE [<test> AND] <team id> IN (...)" over the team ids
// of the rows of the list on screen, in one transaction. The list may come from a saved query
// (contacts with their accounts); its team id still names the row of the kind's own table.
void updateListedRows(Adodc& adodc, const Kind& k, const QString& assignment,
                      const QString& test = {}) {
    const auto& rs = adodc.recordset();
    const QString keyName = column(k, "_team_id");
    const int keyColumn = rs->fieldIndex(keyName);
    if (keyColumn < 0)
        throw ComError(ComError::ItemNotFound,
                       QStringLiteral("在对应所需名称或序数的集合中，未找到项目: ") + keyName,
                       QStringLiteral("Recordset"));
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
                          .arg(QString::fromLatin1(k.table), assignment,
                               test.isEmpty() ? QString() : test + QStringLiteral(" AND "), keyName,
                               marks.join(u',')),
                      params);
    }
    transaction.commit();
}

} // namespace

void UnCheckAll(Adodc& adodc, int kind) {
    try {
        if (const Kind* k = kindOf(kind)) {
            adodc.activeConnection()->execute(
                QStringLiteral("UPDATE %1 SET %2 = 0")
                    .arg(QString::fromLatin1(k->table), column(*k, "_check")));
        }
        adodc.refresh();
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_UnCheckAll"));
    }
}

void CheckRecordSet(Adodc& adodc, int kind, int mode) {
    try {
        if (adodc.recordset()->recordCount() < 1)
            return;
        const Kind* k = kindOf(kind);
        if (!k || mode < 0 || mode > 2)
            return;
        const QString mark = column(*k, "_check");
        const QString value = mode == 0   ? sql::boolLiteral(true)
                              : mode == 1 ? sql::boolLiteral(false)
                                          : QStringLiteral("NOT ") + mark;
        updateListedRows(adodc, *k, mark + QStringLiteral(" = ") + value);
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_CheckRecordSet"));
    }
}

void StarRecordSet(Adodc& adodc, int kind, bool star) {
    try {
        if (adodc.recordset()->recordCount() < 1)
            return;
        const Kind* k = kindOf(kind);
        if (!k)
            return;
        updateListedRows(adodc, *k,
                         column(*k, "_my_check") + QStringLiteral(" = ") + sql::boolLiteral(star),
                         sql::isTrue(column(*k, "_check")));
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_StarRecordSet"));
    }
}

void SetDBgrid(DataGrid& grid, int kind) {
    const Kind* k = kindOf(kind);
    const FSettings* fields = FieldsOfKind(kind);
    if (!k || !fields)
        return;
    try {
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
        name.setWidth(60);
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
            else if (kind == 1 &&
                     setting.FieldName.compare(QLatin1String("opp_succeed_probability"),
                                               Qt::CaseInsensitive) == 0)
                col.setFormat(CellFormat::Percent);
            else
                col.setFormat(CellFormat::Text);
        }
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("Err_SetDBgrid"));
    }
}

void EditGridWidth(int kind, const QString& fieldName, int width) {
    try {
        zudaravadovuvi db;
        if (!db.Execute(QStringLiteral(
                            "UPDATE fields SET fie_width = ? WHERE fie_type = ? AND fie_name = ?"),
                        {width, kind, fieldName})) {
            // A database that cannot be opened has been reported already.
            if (db.oConn())
                ShowError(ComError::ProviderError, db.ErrMsg(), QStringLiteral("SQLite"),
                          QStringLiteral("EDIT GRID WIDTH"));
            return;
        }
        if (FSettings* fields = FieldsOfKind(kind)) {
            fields->clear();
            fields->GetMySetting(kind);
        }
    } catch (const ComError& e) {
        ShowError(e, QStringLiteral("EDIT GRID WIDTH"));
    }
}

void StoreGridWidths(DataGrid& grid, int kind) {
    QObject::connect(&grid, &DataGrid::colResize, &grid, [&grid, kind](int column, int width) {
        QString name;
        try {
            name = grid.column(column).dataField();
        } catch (const ComError& e) {
            ShowError(e, QStringLiteral("EDIT GRID WIDTH"));
            return;
        }
        EditGridWidth(kind, name, width);
    });
}
