#pragma once

#include <QList>
#include <QString>
#include <array>

class QWidget;

// The customisation dialog's settings without its window: the display names of the five kinds,
// the toolbar's order and visibility, the tabs of the related-records forms and each kind's list
// columns, read from and written to the `interface` and `fields` tables. Each save writes its
// rows in one transaction: all of them or, after a failure, none.
namespace appsetting {

// The five kinds in the order of the names tab: account, opportunity, contact, schedule item,
// document; with their toolbar keys and object kind codes.
struct KindName {
    QString key; // `object_name` of the kind's toolbar row
    int code;    // object kind code
};
const std::array<KindName, 5>& KindNames();
// A display name has at most this many characters.
inline constexpr int kMaxNameLength = 5;
inline const QString kNameTooLong = QStringLiteral("对象的名称不能超过5个字母，包括中英文字符");
// Names and captions are one line: a line break or another control character is refused.
inline const QString kNotOneLine =
    QStringLiteral("名称和标题只能是一行文字，不能含有换行、制表符等控制字符");
// `text` without its line breaks and other control characters.
QString OneLine(const QString& text);
// The current display names, in KindNames order.
std::array<QString, 5> CurrentNames();

// One item of the toolbar list or of a kind's column list, in list order.
struct ListEntry {
    QString key;     // `object_name` or `fie_name`
    QString caption; // `object_description` or `fie_description`
    bool ticked = false;
};
// Moves item `index` (0-based) one place up (d -1) or down (d 1) and returns its new index; an
// item at the end it would leave stays.
int MoveEntry(QList<ListEntry>& list, int index, int d);

// The tab rows of one related-records form: its kind's prefix, kind code and the keys of its
// four boxes.
struct RelationGroup {
    QString prefix; // "acc", "opp", "con", "sch", "doc"
    int code;
    std::array<QString, 4> keys;
};
// In the order the tabs are saved: acc, opp, con, sch, doc.
const std::array<RelationGroup, 5>& RelationGroups();
struct RelationRow {
    QString caption;
    bool shown = false;
    bool editable = false;
};
using RelationBoxes = std::array<RelationRow, 4>;

// Loads. Each throws ComError when the stored rows cannot be read or break the layout (a tab
// row whose box number is not 0 to 3, an order that is not 1, 2, 3 ... without gaps).
QList<ListEntry> LoadToolbar();
RelationBoxes LoadRelationGroup(const RelationGroup& group);
QList<ListEntry> LoadFields(int code);

// The column a kind's list always shows: its record's name. A setting that would hide it keeps
// it shown.
QString NameColumn(int code);

// Saves. Each throws ComError after rolling back, so that nothing of the save is stored.
// The names also become the shared display names once stored.
void SaveObjectNames(const std::array<QString, 5>& names);
void SaveToolbarOrder(const QList<ListEntry>& toolbar);
void SaveRelationTabs(const std::array<RelationBoxes, 5>& groups);
void SaveFieldSettings(int code, const QList<ListEntry>& fields);

// Makes every built form read the settings again: the list columns, the captions of the page
// forms, the home page and, when `mainWindow` is the main window, its toolbar.
void ApplyInterface(QWidget* mainWindow);

} // namespace appsetting
