#pragma once

// Checks of a Jet 4 table definition against itself and against each row, before libmdb is
// trusted with its offsets: libmdb takes a column number, a variable-column slot or a fixed
// offset as the definition gives it, so a damaged one reads another column's bytes, bytes
// outside the row, or a Null where the row holds a value. Jet 4 has no checksums; these checks
// catch what contradicts itself, never a changed value inside a sound row. Free of libmdb, so
// that it is unit tested and fuzzed on its own.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace jet {

// Jet 4 column types.
enum JetTypeCode : int {
    kTypeBool = 0x01,
    kTypeByte = 0x02,
    kTypeInt = 0x03,
    kTypeLong = 0x04,
    kTypeMoney = 0x05,
    kTypeFloat = 0x06,
    kTypeDouble = 0x07,
    kTypeDateTime = 0x08,
    kTypeBinary = 0x09,
    kTypeText = 0x0A,
    kTypeOle = 0x0B,
    kTypeMemo = 0x0C,
    kTypeGuid = 0x0F,
    kTypeNumeric = 0x10,
};

// One column of a table definition, with the values a row is split by.
struct ColumnDef {
    std::string name; // fit to be shown
    int type = 0;
    int number = 0;      // the column's bit in a row's null mask (counts deleted columns)
    int varSlot = 0;     // variable columns: the column's slot in a row's offsets
    int fixedOffset = 0; // fixed columns: the column's place in a row's fixed area
    int size = 0;
    bool fixed = false;
};

// The definition's own counts, from its header.
struct TableDef {
    std::string name;
    int maxColumns = 0;    // columns a row can have, deleted ones included
    int variableSlots = 0; // variable-column slots a row can have, deleted ones included
    std::vector<ColumnDef> columns;
};

// Why the definition contradicts itself (a type that is not Jet's, a column number or slot
// repeated or out of range, a size that is not its type's, fixed columns that overlap), or
// nullopt for a sound one.
std::optional<std::string> definitionProblem(const TableDef& table);

// Why a row (its bytes, from the column count to the null mask) contradicts the definition,
// or nullopt: its column counts, its variable-column offsets, and the place of every column it
// was written with must lie inside it. Call only for a sound definition.
std::optional<std::string> rowProblem(const TableDef& table, std::span<const std::uint8_t> row);

} // namespace jet
