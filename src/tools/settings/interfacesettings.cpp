/*
 * Moves display names, toolbar order, related-record tabs and list columns between the settings
 * tables and plain lists or arrays that can be edited in memory. The loaders turn a failed read
 * into a ComError and place each row by its stored number, so from then on position alone carries
 * the order. The savers go the other way: they take keys and numbers from the position and write
 * the rows inside one SettingsBatch, committed last. ApplyInterface is a separate step after
 * saving, which makes the forms already built and the toolbar load again.
 */
#include "tools/settings/interfacesettings.h"

#include "core/appsettings.h"
#include "core/fsettings.h"
#include "core/kind.h"
#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "core/settingscollection.h"
#include "core/varnel_main.h"
#include "platform/db/comerror.h"

namespace appsetting {

namespace {

// Stored settings that break a list: an item cannot go where its order puts it.
ComError outOfRange(const QString& what) {
    return ComError(35600, QStringLiteral("索引超出范围: ") + what);
}

// Inserts `entry` at the 1-based position `order`, as the list control of the dialog does.
void insertAt(QList<ListEntry>& list, int order, ListEntry entry) {
    // With two entries held, orders 1 to 3 pass (3 appends) and 4 throws. Rows therefore have to
    // arrive in ascending order: a first row with order 2 is refused because the list is still
    // empty.
    if (order < 1 || order > list.size() + 1)
        throw outOfRange(entry.key);
    list.insert(order - 1, std::move(entry));
}

} // namespace

// CurrentNames and SaveObjectNames pair their arrays with this one by position alone, and the
// codes do not follow that position: index 0 is "account" with code 2. Change the order here only
// together with whatever fills or shows those arrays.
const std::array<KindName, 5>& KindNames() {
    static const std::array<KindName, 5> names{{{QStringLiteral("account"), 2},
                                                {QStringLiteral("opportunity"), 1},
                                                {QStringLiteral("contact"), 3},
                                                {QStringLiteral("schedule"), 4},
                                                {QStringLiteral("document"), 5}}};
    return names;
}

// Characters are judged by Unicode category, so tab, CR and LF go as controls and U+2028 and
// U+2029 as separators, while ordinary spaces stay. Nothing is put in their place: "a", a line
// feed and "b" become "ab".
QString OneLine(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (const QChar c : text) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            break;
        default:
            line += c;
        }
    }
    return line;
}

// Reads through the same caption pointers that SaveObjectNames writes to after its commit, so the
// result shows the last names stored there. The returned strings are copies and can be edited
// freely.
std::array<QString, 5> CurrentNames() {
    std::array<QString, 5> names;
    for (int i = 0; i < 5; ++i)
        names[i] = *kindInfo(Kind(KindNames()[i].code)).caption;
    return names;
}

// The result is the index the moved entry now has, so a selection can simply be set to it. In a
// list of three, index 2 with d 1 aims at 3, which is out of range, and 2 comes back with the list
// unchanged. An invalid index also comes back as it was.
int MoveEntry(QList<ListEntry>& list, int index, int d) {
    const int to = index + d;
    if (index < 0 || index >= list.size() || to < 0 || to >= list.size())
        return index;
    list.swapItemsAt(index, to);
    return to;
}

// A key's place in its group is its box number. LoadRelationGroup fills boxes by the stored
// ObjIndex, but SaveRelationTabs picks the key by place and does not set ObjIndex. The two must
// agree: were "acc_opp" moved from place 2, the caption loaded from its row would be saved under
// another key.
const std::array<RelationGroup, 5>& RelationGroups() {
    static const std::array<RelationGroup, 5> groups{{
        {QStringLiteral("acc"),
         2,
         {QStringLiteral("acc_sch"), QStringLiteral("acc_con"), QStringLiteral("acc_opp"),
          QStringLiteral("acc_doc")}},
        {QStringLiteral("opp"),
         1,
         {QStringLiteral("opp_sch"), QStringLiteral("opp_con"), QStringLiteral("opp_acc"),
          QStringLiteral("opp_doc")}},
        {QStringLiteral("con"),
         3,
         {QStringLiteral("con_sch"), QStringLiteral("con_con"), QStringLiteral("con_opp"),
          QStringLiteral("con_doc")}},
        {QStringLiteral("sch"),
         4,
         {QStringLiteral("sch_opp"), QStringLiteral("sch_con"), QStringLiteral("sch_acc"),
          QStringLiteral("sch_doc")}},
        {QStringLiteral("doc"),
         5,
         {QStringLiteral("doc_opp"), QStringLiteral("doc_acc"), QStringLiteral("doc_con"),
          QStringLiteral("doc_sch")}},
    }};
    return groups;
}

// Only a stored visibility of exactly 1 ticks an entry; any other number loads as unticked.
QList<ListEntry> LoadToolbar() {
    AppSettings rows;
    if (!rows.GetToolbarIndex(0))
        throw ComError(ComError::ProviderError, rows.ErrMsg);
    QList<ListEntry> list;
    for (const AppSetting& row : rows)
        insertAt(list, row.ObjIndex, {row.ObjName, row.ObjDesc, row.ObjVisible == 1});
    return list;
}

RelationBoxes LoadRelationGroup(const RelationGroup& group) {
    AppSettings rows;
    if (!rows.GetRelationInfo(group.code, 0))
        throw ComError(ComError::ProviderError, rows.ErrMsg);
    // A box without a stored row keeps an empty caption and both flags false.
    RelationBoxes boxes;
    for (const AppSetting& row : rows) {
        // The number indexes a fixed array of four, so it has to be checked before the assignment
        // below.
        if (row.ObjIndex < 0 || row.ObjIndex > 3)
            throw outOfRange(row.ObjName);
        // Editable implies shown, as the boxes' coupling makes it.
        boxes[row.ObjIndex] = {row.ObjDesc, row.ObjVisible == 1 || row.ObjEditType == 1,
                               row.ObjEditType == 1};
    }
    return boxes;
}

// The stored visibility is taken as it is, even for the name column; that column is forced visible
// only in SaveFieldSettings.
QList<ListEntry> LoadFields(int code) {
    FSettings fields;
    if (!fields.GetMySetting(code))
        throw ComError(ComError::ProviderError, fields.ErrMsg);
    QList<ListEntry> list;
    for (const FSetting& field : fields)
        insertAt(list, field.Index, {field.FieldName, field.Description, field.Visible});
    return list;
}

// An unknown code gives an empty string, so SaveFieldSettings then finds no named column to force
// visible.
QString NameColumn(int code) {
    switch (code) {
    case 1:
        return QStringLiteral("opp_subject");
    case 2:
        return QStringLiteral("acc_name");
    case 3:
        return QStringLiteral("con_lastname");
    case 4:
        return QStringLiteral("tas_subject");
    case 5:
        return QStringLiteral("doc_name");
    default:
        return {};
    }
}

void SaveObjectNames(const std::array<QString, 5>& names) {
    SettingsBatch batch;
    AppSetting row;
    for (int i = 0; i < 5; ++i) {
        row.ObjName = KindNames()[i].key;
        row.ObjDesc = names[i];
        row.SaveToolbarName();
    }
    batch.commit();
    // The shared captions change only after the commit. If a row or the commit throws, this loop
    // is not reached and the names in memory stay as they were.
    for (int i = 0; i < 5; ++i)
        *kindInfo(Kind(KindNames()[i].code)).caption = names[i];
}

void SaveToolbarOrder(const QList<ListEntry>& toolbar) {
    SettingsBatch batch;
    AppSetting row;
    // Counting starts at 1 because insertAt expects 1-based orders when the list is loaded again;
    // the entry at index 0 is saved with order 1.
    for (int a = 1; a <= toolbar.size(); ++a) {
        const ListEntry& item = toolbar.at(a - 1);
        row.ObjIndex = a;
        row.ObjName = item.key;
        row.ObjVisible = item.ticked ? 1 : 0;
        row.SaveToolbarIndex();
    }
    batch.commit();
}

void SaveRelationTabs(const std::array<RelationBoxes, 5>& groups) {
    SettingsBatch batch;
    AppSetting row;
    for (int g = 0; g < 5; ++g) {
        for (int box = 0; box < 4; ++box) {
            const RelationRow& r = groups[g][box];
            row.ObjName = RelationGroups()[g].keys[box];
            row.ObjDesc = r.caption;
            // The condition groups as (shown || editable) ? 1 : 0. A box with shown false and
            // editable true is stored as visible 1 and edit type 1, the same coupling the loader
            // applies.
            row.ObjVisible = r.shown || r.editable ? 1 : 0;
            row.ObjEditType = r.editable ? 1 : 0;
            row.SaveRelationInfo();
        }
    }
    batch.commit();
}

void SaveFieldSettings(int code, const QList<ListEntry>& fields) {
    const QString nameColumn = NameColumn(code);
    SettingsBatch batch;
    FSetting row;
    for (int a = 1; a <= fields.size(); ++a) {
        const ListEntry& item = fields.at(a - 1);
        row.FieldType = code;
        row.FieldName = item.key;
        row.Description = item.caption;
        row.Index = a;
        // The name column is stored as visible whatever its tick says. For code 2, an unticked
        // "ACC_NAME" still matches "acc_name", since case is ignored.
        row.Visible = item.ticked || item.key.compare(nameColumn, Qt::CaseInsensitive) == 0;
        row.SaveObj();
    }
    batch.commit();
}

void ApplyInterface(QWidget* mainWindow) {
    InitColObj();
    static const FormId kOrder[] = {
        FormId::form_acc_left,    FormId::form_acc_top,     FormId::form_acc_detail,
        FormId::form_acc_all,     FormId::form_acc_related, FormId::form_opp_left,
        FormId::form_opp_top,     FormId::form_opp_detail,  FormId::form_opp_all,
        FormId::form_opp_related, FormId::form_con_left,    FormId::form_con_top,
        FormId::form_con_detail,  FormId::form_con_all,     FormId::form_con_related,
        FormId::form_doc_left,    FormId::form_doc_top,     FormId::form_doc_detail,
        FormId::form_doc_all,     FormId::form_doc_related, FormId::form_sch_left,
        FormId::form_sch_top,     FormId::form_sch_detail,  FormId::form_sch_day,
        FormId::form_sch_week,    FormId::form_sch_month,   FormId::form_sch_related,
        FormId::form_index,
    };
    // A form not built yet reads the settings when it is first shown.
    for (FormId id : kOrder) {
        // The cast yields null both when there is no form under this id and when the form is no
        // InterfaceForm; either is skipped.
        if (auto* form = dynamic_cast<InterfaceForm*>(pageForms().existing(id)))
            form->InitInterface();
    }
    // A null pointer or a widget of another class fails the cast and leaves the toolbar alone.
    if (auto* window = dynamic_cast<varnel_main*>(mainWindow))
        window->InitToolBar();
}

} // namespace appsetting
