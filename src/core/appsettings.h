#pragma once

#include "core/mainwindowlogic.h"

#include "core/settingscollection.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QList>
#include <QString>

// One row of the interface settings table `interface`: a toolbar item (object type 1) or a tab
// of a related-records form (object type 2). The saves write the row back by application type,
// object type and name; each returns false, after an error report and a note in `ErrMsg`, when
// the write fails or finds no row.
class AppSetting {
public:
    // Writes `object_index` and `object_visible` of the toolbar row `ObjName`.
    bool SaveToolbarIndex();
    // Writes `object_description` (the display name) of the toolbar row `ObjName`.
    bool SaveToolbarName();
    // Writes caption, visible flag and editable flag of the tab row `ObjName`.
    bool SaveRelationInfo();
    // Writes caption, index, visible and editable flag of the row named by `AppType`,
    // `ObjType` and `ObjName`.
    bool SaveObj();

    // Takes the current row's columns; does nothing at the end. A Null column raises error 94.
    void LoadFromRs(const Recordset& rs);

    QString ErrMsg;
    int AppType = 0;
    int ObjType = 0;
    QString ObjName;
    QString ObjDesc;
    int ObjVisible = 0;
    int ObjIndex = 0;
    int ObjEditType = 0;

private:
    bool save(const QString& method, const QString& sql, const Params& params);
};

// Sets of `interface` rows. The loaders append (call `clear` first for a fresh set) and return
// false after an error report tagged "err_<loader>"; rows read before the error stay.
class AppSettings : public SettingsCollection<AppSetting> {
public:
    // All toolbar rows (object type 1), hidden ones too, in toolbar order (`object_index`).
    bool GetToolbarIndex(int AppType);
    // The display names of the five record kinds, as members with only `ObjName` and `ObjDesc`
    // set, in the order account, opportunity, contact, schedule, document; a missing row is
    // skipped, so look the names up with `FindIndex`.
    bool GetToolbarName(int AppType);
    // Tab rows ordered by name: iType 0 all, 1 opportunities, 2 accounts, 3 contacts,
    // 4 schedule items, 5 documents (the tabs of that kind's related-records form).
    bool GetRelationInfo(int iType, int AppType);
    // Rows of one object type, unordered.
    bool GetObjs(int AppType, int ObjType);

    // The first position whose `ObjName` is exactly `ObjName` (case counts); 0 when none.
    int FindIndex(const QString& ObjName) const;

    void AddObject(AppSetting objNewMember, const QString& sKey = {}) {
        append(std::move(objNewMember), sKey);
    }

    QString ErrMsg;

private:
    bool load(const QString& method, const QString& sql, const Params& params);
    bool fail(const QString& method, const ComError& error);
};

// The rows of a loaded set as the main window takes them.
QList<ToolbarRow> ToolbarRowsOf(const AppSettings& rows);

// The main window's settings read from the interface and list-column tables.
std::unique_ptr<MainWindowSettings> DatabaseSettings();
