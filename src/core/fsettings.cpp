/*
 * Loads the list-column settings from the table `fields` and turns them into the column text of
 * each kind's list query. InitColObj empties the shared collections and has GetMySetting refill
 * them; each row passes through LoadFromRs and a name check before it becomes a member. The same
 * pass gathers the names for SelectFields, so members and query text stay in step. SaveObj writes
 * a single row back.
 */
#include "core/fsettings.h"

#include "core/database.h"
#include "core/errorreport.h"
#include "core/guarded.h"
#include "core/kind.h"

#include <QStringList>

namespace {

// A list column is named in the query text itself, so only a plain column name may stand there.
bool isPlainColumnName(const QString& name) {
    // Only ASCII letters, digits and "_" pass, and no digit in front: "acc_name" is accepted, "acc
    // name" and "1st" are not.
    if (name.isEmpty() || name.front().isDigit())
        return false;
    for (const QChar c : name) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                        (c >= u'0' && c <= u'9') || c == u'_';
        if (!ok)
            return false;
    }
    return true;
}

// "SelectFields" for the leading columns and the loaded names: the names follow the leading
// text directly, joined by commas; without names the leading text loses its trailing comma.
QString selectFields(const QString& leading, const QStringList& names) {
    // For kind 2 with acc_name and acc_fax the text ends in "acc_e_name,acc_name,acc_fax ".
    if (!names.isEmpty())
        return leading + names.join(u',') + u' ';
    // Blanks go first because some leading texts end in ", " and others in ","; the comma is the
    // last character only after that.
    QString bare = leading;
    while (bare.endsWith(u' '))
        bare.chop(1);
    if (bare.endsWith(u','))
        bare.chop(1);
    return bare + u' ';
}

} // namespace

bool FSetting::SaveObj() {
    // The values are bound by position and must follow the order of the question marks. The last
    // argument names the row, for example "2/acc_name".
    return SaveSettingRow(ErrMsg, QStringLiteral("SaveObj"),
                          QStringLiteral("UPDATE fields SET fie_index = ?, fie_description = ?, "
                                         "fie_visible = ? WHERE fie_type = ? AND fie_name = ?"),
                          {Index, Description, Visible ? 1 : 0, FieldType, FieldName},
                          QString::number(FieldType) + u'/' + FieldName);
}

void FSetting::LoadFromRs(const Recordset& rs) {
    if (rs.eof())
        return;
    // An error on a Null column leaves the members assigned before it changed; GetMySetting
    // therefore loads into a local object and adds it only when complete.
    FieldName = rs.field(QStringLiteral("fie_name")).toText();
    FieldType = rs.field(QStringLiteral("fie_type")).toInt();
    Description = rs.field(QStringLiteral("fie_description")).toText();
    Index = rs.field(QStringLiteral("fie_index")).toInt();
    Visible = rs.field(QStringLiteral("fie_visible")).toBool();
    FieldWidth = rs.field(QStringLiteral("fie_width")).toInt();
}

QString LeadingSelectFields(int FieldType) {
    switch (FieldType) {
    case 1:
        return QStringLiteral(" opp_team_id,opp_check,opp_my_check,opp_e_name, ");
    case 2:
        return QStringLiteral(" acc_team_id,acc_check,acc_my_check,acc_e_name,");
    case 3:
        return QStringLiteral(" con_team_id,con_check,con_my_check,con_e_name, ");
    case 4:
        return QStringLiteral(" tas_team_id, tas_check,tas_my_check,tas_e_name,");
    case 5:
        return QStringLiteral(" doc_team_id,doc_check,doc_my_check,doc_e_name, ");
    default:
        return {};
    }
}

// Appends without clearing, while SelectFields is rebuilt from this call's rows alone. Clear the
// collection before a reload, or the old members stay and their indexes clash with the new ones.
bool FSettings::GetMySetting(int FieldType) {
    const QString leading = LeadingSelectFields(FieldType);
    QStringList names;
    // An unknown kind has no leading columns and leaves the column list as it was.
    auto finish = [&] {
        if (!leading.isEmpty())
            SelectFields = selectFields(leading, names);
    };
    const auto report = [&](const ComError& e) {
        // Runs before the report, so SelectFields already matches the members read so far when the
        // message appears. An error without a description shows no message, but the result is
        // still false.
        finish();
        if (!e.description().isEmpty())
            ShowError(e, QStringLiteral("err_GetMyFields"));
    };
    return GuardedWith(report, [&] {
        zudaravadovuvi db;
        const auto rs = db.GetReadRs(
            QStringLiteral("SELECT * FROM fields WHERE fie_type = ? ORDER BY fie_index"),
            {FieldType});
        // A query that gave no recordset is raised as an error too, so that it takes the same path
        // through `report`.
        if (!rs)
            throw ComError(ComError::ProviderError, db.ErrMsg());
        for (; !rs->eof(); rs->moveNext()) {
            FSetting field;
            field.LoadFromRs(*rs);
            if (!isPlainColumnName(field.FieldName))
                throw ComError(ComError::ProviderError,
                               QStringLiteral("列表字段名称无效: ") + field.FieldName);
            // Name and key are taken before the move empties `field`. The name joins the list only
            // after Add has succeeded, so a row refused for its index stays out of the query as
            // well.
            const QString name = field.FieldName;
            const QString key = QString::number(field.Index);
            Add(std::move(field), key);
            names << name;
        }
        finish();
    });
}

QString FSettings::FindCaption(const QString& FieldName) const {
    for (const FSetting& field : *this) {
        if (field.FieldName == FieldName)
            return field.Description;
    }
    return QStringLiteral("无");
}

FSettings* FieldsOfKind(int FieldType) {
    // The code is checked first because kindInfo indexes its table without a range check.
    const std::optional<Kind> kind = kindOfCode(FieldType);
    return kind ? kindInfo(*kind).fields : nullptr;
}

void InitColObj() {
    // Accounts first: the order in which the kinds are cleared and loaded.
    static constexpr Kind kinds[] = {Kind::Account, Kind::Opportunity, Kind::Contact, Kind::Task,
                                     Kind::Document};
    // All five are emptied before the first load, so an error report during loading never stands
    // beside another kind's old columns.
    for (const Kind kind : kinds)
        kindInfo(kind).fields->clear();
    // The result is not used: a kind that fails has reported its error, and the next ones still
    // load.
    for (const Kind kind : kinds)
        kindInfo(kind).fields->GetMySetting(int(kind));
}
