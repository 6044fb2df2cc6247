#pragma once

#include <QString>
#include <QStringList>
#include <span>

// The tables of a member report file that the import reads, in the order in which it merges
// them, with the columns it copies. The team database holds tables of the same names; a record
// table there adds the member's identity and the team-only columns (team id, mark, star,
// comments), which the import never writes.
namespace members {

// The kind of a copied column, which decides what a Null in the member file becomes.
enum class Kind { Text, LongText, Date, Currency, Long, Integer };

struct Column {
    const char* name;
    Kind kind;
};

// What a data column takes where the member file holds Null.
enum class NullRule {
    Empty, // ""
    Today, // today's date, no time of day
    Zero,  // 0
    Keep,  // Null stays Null
};

struct RecordTable {
    const char* name;   // the same in the member file and in the team database
    const char* prefix; // "opp": member id opp_id, member e-mail opp_e_email, team id opp_team_id
    int step;           // progress step shown when the table is merged
    std::span<const Column> columns; // data columns, in the order they are written
    const char* titleColumn;         // the data column that names a record to its member
    // Schedule items keep a Null date, number or cost as Null; other tables replace it by kind.
    bool nullStaysForNonText = false;
    // A date column that an update (not an insert) stores as the calendar day only.
    const char* dayOnlyOnUpdate = nullptr;

    QString idColumn() const;
    QString emailColumn() const;
    QString nameColumn() const;
    NullRule nullRule(const Column& c) const;
};

struct LinkTable {
    const char* name;
    const char* fileFirst; // id columns of the member file's table
    const char* fileSecond;
    const char* teamFirst; // id columns of the team database's table
    const char* teamSecond;
    const char* role; // role column of the same name in both, or nullptr
    int step;         // progress step shown when the table is merged; 0 for none
};

std::span<const RecordTable> recordTables();
std::span<const LinkTable> linkTables();

// The settings table of the member file, holding the member's identity.
inline constexpr const char* kSettingTable = "setting";

// Every table the import reads, setting first, then in merge order.
QStringList fileTables();

// The steps of the progress display; the last one hides it.
inline constexpr int kSteps = 17;

} // namespace members
