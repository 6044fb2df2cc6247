#include "tabledef.h"

#include "jetformat.h"

#include <algorithm>
#include <set>

namespace jet {

namespace {

// The size in the fixed area that a type always has, or -1 for a type whose size is its
// column's (text and binary may be stored fixed) and for a variable type.
int typeSize(int type) {
    switch (type) {
    case kTypeByte:
        return 1;
    case kTypeInt:
        return 2;
    case kTypeLong:
    case kTypeFloat:
        return 4;
    case kTypeMoney:
    case kTypeDouble:
    case kTypeDateTime:
        return 8;
    case kTypeGuid:
        return 16;
    case kTypeNumeric:
        return 17;
    default:
        return -1;
    }
}

bool isJetType(int type) {
    return (type >= kTypeBool && type <= kTypeMemo) || type == kTypeGuid || type == kTypeNumeric;
}

std::string columnOf(const TableDef& table, const ColumnDef& c) {
    return "column " + c.name + " of table " + table.name;
}

} // namespace

std::optional<std::string> definitionProblem(const TableDef& table) {
    std::set<int> numbers, slots;
    // Fixed areas taken so far, as [from, to).
    std::vector<std::pair<int, int>> taken;
    for (const ColumnDef& c : table.columns) {
        const std::string what = columnOf(table, c);
        if (!isJetType(c.type))
            return what + " has type " + std::to_string(c.type) + ", which is not Jet's";
        if (c.number < 0 || c.number >= table.maxColumns)
            return what + " has number " + std::to_string(c.number) + " where the table has " +
                   std::to_string(table.maxColumns);
        if (!numbers.insert(c.number).second)
            return what + " repeats column number " + std::to_string(c.number);
        // A Yes/No value lives in the null mask alone.
        if (c.type == kTypeBool)
            continue;
        const int size = typeSize(c.type);
        if (size > 0 && !c.fixed)
            return what + " is stored as variable, which its type never is";
        if ((c.type == kTypeMemo || c.type == kTypeOle) && c.fixed)
            return what + " is stored as fixed, which its type never is";
        if (!c.fixed) {
            if (c.varSlot < 0 || c.varSlot >= table.variableSlots)
                return what + " has variable slot " + std::to_string(c.varSlot) +
                       " where the table has " + std::to_string(table.variableSlots);
            if (!slots.insert(c.varSlot).second)
                return what + " repeats variable slot " + std::to_string(c.varSlot);
            continue;
        }
        if ((size > 0 && c.size != size) || c.size <= 0)
            return what + " has size " + std::to_string(c.size) + ", which its type cannot have";
        const int from = c.fixedOffset, to = c.fixedOffset + c.size;
        if (from < 0 || to > int(kPageSize))
            return what + " lies outside any row";
        for (const auto& [otherFrom, otherTo] : taken)
            if (from < otherTo && otherFrom < to)
                return what + " overlaps another column in the fixed area";
        taken.emplace_back(from, to);
    }
    return std::nullopt;
}

std::optional<std::string> rowProblem(const TableDef& table, std::span<const std::uint8_t> row) {
    constexpr std::size_t kCount = 2; // the column count at the row's start
    if (row.size() < kCount)
        return "a row of table " + table.name + " is too short for its column count";
    const int rowColumns = readU16(row.data());
    const std::size_t mask = (std::size_t(rowColumns) + 7) / 8;
    if (rowColumns > table.maxColumns)
        return "a row of table " + table.name + " has " + std::to_string(rowColumns) +
               " columns where the table has " + std::to_string(table.maxColumns);
    if (kCount + mask > row.size())
        return "a row of table " + table.name + " is too short for its null mask";
    // The fixed area runs from the column count to the first variable value (or, in a table
    // without variable columns, to the null mask).
    std::size_t fixedEnd = row.size() - mask;
    int rowSlots = 0;
    if (table.variableSlots > 0) {
        // From the end: null mask, slot count, then the offsets of the slots and the end of the
        // variable data, in reverse.
        if (kCount + mask + 2 > row.size())
            return "a row of table " + table.name + " is too short for its variable columns";
        const std::size_t countAt = row.size() - mask - 2;
        rowSlots = readU16(row.data() + countAt);
        if (rowSlots > table.variableSlots || rowSlots > rowColumns ||
            kCount + 2 * (std::size_t(rowSlots) + 1) > countAt)
            return "a row of table " + table.name + " has " + std::to_string(rowSlots) +
                   " variable columns, which do not fit it";
        const std::size_t offsetsStart = countAt - 2 * (std::size_t(rowSlots) + 1);
        std::size_t previous = 0;
        for (int i = 0; i <= rowSlots; ++i) {
            const std::size_t offset = readU16(row.data() + countAt - 2 * (std::size_t(i) + 1));
            if (offset < kCount || offset > offsetsStart || offset < previous)
                return "a row of table " + table.name +
                       " has a variable column outside its variable data";
            if (i == 0)
                fixedEnd = offset;
            previous = offset;
        }
    }
    // Every column the row was written with must have its place in it; a column added since
    // (numbered at or past the row's count) is Null there.
    for (const ColumnDef& c : table.columns) {
        if (c.number >= rowColumns || c.type == kTypeBool)
            continue;
        if (!c.fixed && c.varSlot >= rowSlots)
            return columnOf(table, c) + " has no place in a row that holds it";
        if (c.fixed && kCount + std::size_t(c.fixedOffset) + std::size_t(c.size) > fixedEnd)
            return columnOf(table, c) + " lies outside the fixed area of a row";
    }
    return std::nullopt;
}

} // namespace jet
