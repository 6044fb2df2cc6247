/*
 * Reads and writes rows of the `interface` table. The saves of a single row differ only in their
 * SQL and parameters and share `save`, which hands them to SaveSettingRow. The loaders of a set go
 * through `load`, which runs the query and appends one AppSetting per row; GetToolbarName instead
 * runs its own query for each name. Errors in both paths end in `fail`. The class at the end runs
 * the toolbar loaders on a fresh set per call and converts the rows for the main window.
 */
#include "core/appsettings.h"

#include "core/fsettings.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/global.h"
#include "core/guarded.h"

#include <utility>

bool AppSetting::save(const QString& method, const QString& sql, const Params& params) {
    return SaveSettingRow(ErrMsg, method, sql, params, ObjName);
}

bool AppSetting::SaveToolbarIndex() {
    // Parameters fill the `?` marks from left to right, so the list must follow the order of the
    // SQL, with the name last for the WHERE clause. The application and object type are fixed in
    // the text, so the members `AppType` and `ObjType` have no effect here.
    return save(QStringLiteral("SaveToolbarIndex"),
                QStringLiteral("UPDATE interface SET object_index = ?, object_visible = ? "
                               "WHERE app_type = 0 AND object_type = 1 AND object_name = ?"),
                {ObjIndex, ObjVisible, ObjName});
}

bool AppSetting::SaveToolbarName() {
    return save(QStringLiteral("SaveToolbarName"),
                QStringLiteral("UPDATE interface SET object_description = ? "
                               "WHERE app_type = 0 AND object_type = 1 AND object_name = ?"),
                {ObjDesc, ObjName});
}

bool AppSetting::SaveRelationInfo() {
    return save(QStringLiteral("SaveRelationInfo"),
                QStringLiteral("UPDATE interface SET object_description = ?, object_visible = ?, "
                               "object_edittype = ? "
                               "WHERE app_type = 0 AND object_type = 2 AND object_name = ?"),
                {ObjDesc, ObjVisible, ObjEditType, ObjName});
}

bool AppSetting::SaveObj() {
    // Here the key comes from the members, so all three must be set. A member loaded by
    // GetToolbarName still has `ObjType` 0 and would look for object type 0, not the toolbar's 1.
    return save(QStringLiteral("SaveObj"),
                QStringLiteral("UPDATE interface SET object_description = ?, object_index = ?, "
                               "object_visible = ?, object_edittype = ? "
                               "WHERE app_type = ? AND object_type = ? AND object_name = ?"),
                {ObjDesc, ObjIndex, ObjVisible, ObjEditType, AppType, ObjType, ObjName});
}

void AppSetting::LoadFromRs(const Recordset& rs) {
    if (rs.eof())
        return;
    // The fields are set one by one, so an error partway leaves the earlier ones changed: a Null
    // `object_index` stops after `ObjVisible` and before `ObjEditType`.
    AppType = rs.field(QStringLiteral("app_type")).toInt();
    ObjType = rs.field(QStringLiteral("object_type")).toInt();
    ObjName = rs.field(QStringLiteral("object_name")).toText();
    ObjDesc = rs.field(QStringLiteral("object_description")).toText();
    ObjVisible = rs.field(QStringLiteral("object_visible")).toInt();
    ObjIndex = rs.field(QStringLiteral("object_index")).toInt();
    ObjEditType = rs.field(QStringLiteral("object_edittype")).toInt();
}

// Returns false in every case, so a caller can record an error and leave in one statement, as
// GetRelationInfo does. An error without a description is noted in `ErrMsg` but not shown.
bool AppSettings::fail(const QString& method, const ComError& error) {
    AppendSettingError(ErrMsg, method, error.description());
    if (!error.description().isEmpty())
        ShowError(error, QStringLiteral("err_") + method);
    return false;
}

bool AppSettings::load(const QString& method, const QString& sql, const Params& params) {
    const auto failed = [&](const ComError& e) { fail(method, e); };
    return GuardedWith(failed, [&] {
        zudaravadovuvi db;
        const auto rs = db.GetReadRs(sql, params);
        // GetReadRs answers a failed statement with null instead of throwing. Throwing here brings
        // that failure to the same handler as an error raised while a row is read.
        if (!rs)
            throw ComError(ComError::ProviderError, db.ErrMsg());
        for (; !rs->eof(); rs->moveNext()) {
            AppSetting row;
            row.LoadFromRs(*rs);
            AddObject(std::move(row));
        }
    });
}

bool AppSettings::GetToolbarIndex(int AppType) {
    return load(QStringLiteral("GetToolbarIndex"),
                QStringLiteral("SELECT * FROM interface WHERE app_type = ? AND object_type = 1 "
                               "ORDER BY app_type, object_type, object_index"),
                {AppType});
}

bool AppSettings::GetToolbarName(int AppType) {
    const QString method = QStringLiteral("GetToolbarName");
    const auto failed = [&](const ComError& e) { fail(method, e); };
    return GuardedWith(failed, [&] {
        // One query per name keeps the set in this fixed order, whatever order the table's rows
        // have.
        for (const char* name : {"account", "opportunity", "contact", "schedule", "document"}) {
            zudaravadovuvi db;
            const QString objName = QString::fromLatin1(name);
            const auto rs = db.GetReadRs(
                QStringLiteral("SELECT object_description FROM interface "
                               "WHERE app_type = ? AND object_type = 1 AND object_name = ?"),
                {AppType, objName});
            if (!rs)
                throw ComError(ComError::ProviderError, db.ErrMsg());
            if (rs->eof())
                continue;
            AppSetting row;
            row.ObjDesc = rs->field(QStringLiteral("object_description")).toText();
            row.ObjName = objName;
            AddObject(std::move(row));
        }
    });
}

bool AppSettings::GetRelationInfo(int iType, int AppType) {
    const QString method = QStringLiteral("GetRelationInfo");
    static const char* const patterns[] = {"%", "%opp_%", "%acc_%", "%con_%", "%sch_%", "%doc_%"};
    // `iType` is the index into `patterns`, so the limits must match its six entries, 0 to 5; 2,
    // for example, picks "%acc_%". A value outside them is refused before any query runs.
    if (iType < 0 || iType > 5)
        return fail(method, ComError(5, QStringLiteral("无效的关系类型 %1").arg(iType)));
    // In these patterns "_" stands for one character, so "%acc_%" takes the names that begin
    // with the kind ("acc_con") and none that end with it ("opp_acc").
    return load(method,
                QStringLiteral("SELECT * FROM interface WHERE app_type = ? AND object_type = 2 "
                               "AND object_name LIKE ? ORDER BY object_name, object_index"),
                {AppType, QString::fromLatin1(patterns[iType])});
}

bool AppSettings::GetObjs(int AppType, int ObjType) {
    return load(QStringLiteral("GetObjs"),
                QStringLiteral("SELECT * FROM interface WHERE app_type = ? AND object_type = ?"),
                {AppType, ObjType});
}

// Positions count from 1, which leaves 0 free for "not found". They can shift: if GetToolbarName
// finds no opportunity row, "contact" is at 2, not 3.
int AppSettings::FindIndex(const QString& ObjName) const {
    for (int i = 1; i <= Count(); ++i) {
        if (Item(i).ObjName == ObjName)
            return i;
    }
    return 0;
}

QList<ToolbarRow> ToolbarRowsOf(const AppSettings& rows) {
    QList<ToolbarRow> out;
    for (const AppSetting& row : rows)
        out.append({row.ObjName, row.ObjDesc, row.ObjVisible});
    return out;
}

namespace {
class DatabaseMainWindowSettings final : public MainWindowSettings {
public:
    // The leading `::` selects the global function; without it the method would call itself
    // without end.
    void InitColObj() override { ::InitColObj(); }
    QList<ToolbarRow> ToolbarRows() override {
        AppSettings rows;
        rows.GetToolbarIndex(0);
        return ToolbarRowsOf(rows);
    }
    QList<ToolbarRow> ObjectCaptions() override {
        // Only names and captions are loaded here, so the visible flag in each returned row is the
        // default 0 and says nothing about the item.
        AppSettings rows;
        rows.GetToolbarName(0);
        return ToolbarRowsOf(rows);
    }
};
} // namespace

std::unique_ptr<MainWindowSettings> DatabaseSettings() {
    return std::make_unique<DatabaseMainWindowSettings>();
}
