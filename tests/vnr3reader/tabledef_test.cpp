// A row's own structure against its table's definition: the counts and variable offsets that
// libmdb would follow outside the row. (Definitions and columns placed outside their rows are
// tested on whole files, in the member-file damage tests.)

#include "tabledef.h"

#include <gtest/gtest.h>

namespace {

// id Long (fixed at 0), name Text (slot 0), flag Yes/No, note Text (slot 1).
jet::TableDef table() {
    jet::TableDef t;
    t.name = "t";
    t.maxColumns = 4;
    t.variableSlots = 2;
    t.columns = {{"id", jet::kTypeLong, 0, 0, 0, 4, true},
                 {"name", jet::kTypeText, 1, 0, 0, 100, false},
                 {"flag", jet::kTypeBool, 2, 0, 0, 1, true},
                 {"note", jet::kTypeText, 3, 1, 0, 100, false}};
    return t;
}

// Count 4 | id | "ab" | "c" | EOD 9 | offsets 8, 6 | 2 slots | mask.
std::vector<std::uint8_t> soundRow() {
    return {4, 0, 7, 0, 0, 0, 'a', 'b', 'c', 9, 0, 8, 0, 6, 0, 2, 0, 0x0F};
}

} // namespace

TEST(TableDef, RowsWhoseCountsOrOffsetsLeaveThemAreRefused) {
    EXPECT_EQ(jet::definitionProblem(table()), std::nullopt);
    EXPECT_EQ(jet::rowProblem(table(), soundRow()), std::nullopt);
    // A row written before `note` was added: three columns, one slot.
    EXPECT_EQ(jet::rowProblem(table(), std::vector<std::uint8_t>{3, 0, 7, 0, 0, 0, 'a', 'b', 8, 0,
                                                                 6, 0, 1, 0, 0x07}),
              std::nullopt);

    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        const char* said;
    } cases[] = {
        {"more columns than the table has", 0, 9, "has 9 columns where the table has 4"},
        {"more slots than the table has", 15, 3, "3 variable columns, which do not fit"},
        {"slots that do not fit the row", 15, 0xFF, "variable columns, which do not fit"},
        {"an offset before the fixed area ends", 13, 1, "outside its variable data"},
        {"offsets going backwards", 11, 5, "outside its variable data"},
        {"an offset into the offsets", 9, 12, "outside its variable data"},
        {"a row of two columns holding `name` without a slot", 15, 0,
         "column name of table t has no place in a row that holds it"},
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> row = soundRow();
        row[c.at] = c.value;
        const auto problem = jet::rowProblem(table(), row);
        ASSERT_TRUE(problem.has_value()) << c.what;
        EXPECT_NE(problem->find(c.said), std::string::npos) << c.what << ": " << *problem;
    }
    EXPECT_TRUE(jet::rowProblem(table(), std::vector<std::uint8_t>{4}).has_value());
    EXPECT_TRUE(jet::rowProblem(table(), std::vector<std::uint8_t>{4, 0}).has_value());
}
