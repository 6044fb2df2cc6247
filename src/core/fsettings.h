#pragma once

#include "core/settingscollection.h"
#include "platform/db/recordset.h"

#include <QString>

// One row of the list-column settings table `fields`: a column of one record kind's list with
// its caption, position, visibility and width.
class FSetting {
public:
    // Writes `fie_index`, `fie_description` and `fie_visible` of the row named by `FieldType`
    // and `FieldName` (the width is the grid's business). False, after an error report tagged
    // "err_SaveObj" and a note in `ErrMsg`, when the write fails or finds no row.
    bool SaveObj();

    // Takes the current row's columns; does nothing at the end. A Null column raises error 94.
    void LoadFromRs(const Recordset& rs);

    QString ErrMsg;
    QString FieldName;
    int FieldType = 0; // 1 opportunity, 2 account, 3 contact, 4 schedule item, 5 document
    QString Description;
    int Index = 0;
    bool Visible = false;
    int FieldWidth = 0;
};

// The list columns of one record kind in display order, each member keyed by its `Index`.
class FSettings : public SettingsCollection<FSetting> {
public:
    // Appends the rows of one kind in `fie_index` order and sets `SelectFields`. A failed load
    // (unreadable table, Null column, two rows with one index, a name that is no plain column
    // name) is reported with the tag "err_GetMyFields" and keeps the members read so far.
    bool GetMySetting(int FieldType);

    // The caption of the first member named exactly `FieldName` (case counts); "无" when none.
    QString FindCaption(const QString& FieldName) const;

    void Add(FSetting objNewMember, const QString& sKey = {}) {
        append(std::move(objNewMember), sKey);
    }

    // The column list of the kind's list query, set by `GetMySetting`: the kind's team id, mark,
    // star and member-name columns, then the loaded `fie_name`s in order (hidden ones too), and a
    // trailing blank. It never ends in a comma, so "SELECT " + SelectFields + "FROM ..." holds.
    QString SelectFields;
    QString ErrMsg;
};

// The fixed leading columns of a kind's list query, as "SelectFields" begins for that kind
// (ending in a comma, with the kind's own blanks); empty for a code other than 1 to 5.
QString LeadingSelectFields(int FieldType);

// The shared list-column settings of the five kinds, loaded by `InitColObj`.
inline FSettings g_OppFields;  // kind 1
inline FSettings g_AccFields;  // kind 2
inline FSettings g_ConFields;  // kind 3, columns of que_contacts_accounts
inline FSettings g_TaskFields; // kind 4
inline FSettings g_DocFields;  // kind 5

// The shared collection of a kind code 1 to 5 (kindInfo(kind).fields); null for any other code.
FSettings* FieldsOfKind(int FieldType);

// Clears and reloads the five shared collections (accounts, opportunities, contacts, schedule
// items, documents, in this order).
void InitColObj();
