// The generated member files that benchmarks and hand trials import: the columns that the
// statistics pages count against a pick list hold only choices of the supplied database's lists,
// and the same member and seed give the same file.
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/fakes.h"
#include "support/membergen.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// Ties a generated column to the pick list whose choices it may hold. The list's object is not
// derived from the table name: tasks, for instance, look under "sch".
struct PickListColumn {
    const char* table;
    const char* column;
    const char* object; // opt_object of the list
    const char* list;   // opt_name of the list
    bool tagList;       // a comma-separated list of choices
};

// A column is split at commas only where the last field is true. For doc_tag it is false, so its
// value must match one choice as a whole.
const PickListColumn kColumns[] = {
    {"accounts", "acc_important", "acc", "importance", false},
    {"accounts", "acc_type", "acc", "type", false},
    {"accounts", "acc_industry", "acc", "industry", false},
    {"accounts", "acc_relation", "acc", "relationship", false},
    {"accounts", "acc_province", "acc", "region", false},
    {"accounts", "acc_tag", "acc", "tag", true},
    {"opportunities", "opp_important", "opp", "importance", false},
    {"opportunities", "opp_phase", "opp", "phase", false},
    {"opportunities", "opp_type", "opp", "type", false},
    {"opportunities", "opp_industry", "opp", "industry", false},
    {"opportunities", "opp_province", "opp", "region", false},
    {"opportunities", "opp_succeed_probability", "opp", "Probability", false},
    {"opportunities", "opp_tag", "opp", "tag", true},
    {"contacts", "con_title", "con", "title", false},
    {"contacts", "con_tag", "con", "tag", true},
    {"tasks", "tas_type", "sch", "type", false},
    {"tasks", "tas_important", "sch", "importance", false},
    {"tasks", "tas_tag", "sch", "tag", true},
    {"documents", "doc_tag", "doc", "tag", false},
};

// Reads the choices of one list from a copy of the supplied database, opened read-only. An object
// or list name that matches nothing gives an empty set rather than an error, so the caller has to
// check for that.
QSet<QString> suppliedChoices(const char* object, const char* list) {
    const auto conn = Connection::openReadOnly(suppliedDbCopy(), QStringLiteral("test"));
    const auto rows = conn->query(
        QStringLiteral("SELECT opt_description FROM options WHERE opt_object = ? AND opt_name = ?"),
        {QString::fromLatin1(object), QString::fromLatin1(list)});
    QSet<QString> choices;
    for (; !rows->eof(); rows->moveNext())
        choices << rows->field(0).str();
    return choices;
}

TEST(MemberGenerator, PickListColumnsHoldSuppliedChoicesOnly) {
    membergen::Sizes sizes;
    // One size for all five kinds, so each column has 60 rows in which to show several choices.
    sizes.accounts = sizes.contacts = sizes.opportunities = sizes.tasks = sizes.documents = 60;
    const MemberFileData file = membergen::generateMember(0, sizes);
    for (const PickListColumn& c : kColumns) {
        SCOPED_TRACE(c.column);
        const QSet<QString> choices = suppliedChoices(c.object, c.list);
        // Guards against a mistyped list name: with no choices, a column of Nulls would pass the
        // checks below, since the number of choices required would drop to 0.
        ASSERT_FALSE(choices.isEmpty());
        const MemberFileData::Table& table = file.table(QLatin1String(c.table));
        const int col = table.columnIndex(QLatin1String(c.column));
        // A missing column must stop here, because a negative index cast to size_t would read far
        // outside the row.
        ASSERT_GE(col, 0);
        QSet<QString> used;
        for (const auto& row : table.rows) {
            // Null means that no choice was made, which is allowed and does not count as a used
            // choice.
            if (row[std::size_t(col)].isNull())
                continue;
            const QString value = row[std::size_t(col)].str();
            // "x,y" in a tag column becomes the items "x" and "y". Nothing is trimmed, so a blank
            // after a comma would make the item fail, and an empty text yields one empty item that
            // fails unless the list holds it.
            const QStringList items = c.tagList ? value.split(u',') : QStringList{value};
            for (const QString& item : items) {
                EXPECT_TRUE(choices.contains(item)) << item.toStdString();
                used << item;
            }
        }
        // Enough rows reach several choices, so a statistics page has more than one row to show.
        EXPECT_GE(used.size(), std::min<qsizetype>(3, choices.size()));
    }
}

// Compares two runs for member 1 cell by cell, and uses a run for member 2 to show that the member
// number has an effect.
TEST(MemberGenerator, SameMemberAndSeedGiveTheSameFile) {
    const membergen::Sizes sizes = membergen::sizesFor(400);
    const MemberFileData a = membergen::generateMember(1, sizes);
    const MemberFileData b = membergen::generateMember(1, sizes);
    const MemberFileData other = membergen::generateMember(2, sizes);
    // The sizes are asserted, not just expected, because the loops use a's bounds to index b.
    ASSERT_EQ(a.tables.size(), b.tables.size());
    bool differs = false;
    for (std::size_t t = 0; t < a.tables.size(); ++t) {
        SCOPED_TRACE(a.tables[t].name.toStdString());
        ASSERT_EQ(a.tables[t].rows.size(), b.tables[t].rows.size());
        for (std::size_t r = 0; r < a.tables[t].rows.size(); ++r) {
            for (std::size_t c = 0; c < a.tables[t].rows[r].size(); ++c) {
                const Variant& x = a.tables[t].rows[r][c];
                const Variant& y = b.tables[t].rows[r][c];
                // Compared apart from the text, so that a Null is not taken for an empty string.
                ASSERT_EQ(x.isNull(), y.isNull());
                ASSERT_EQ(x.str(), y.str());
                // The other member may have fewer rows, so only cells present in both count. One
                // differing text anywhere is enough.
                if (r < other.tables[t].rows.size() && c < other.tables[t].rows[r].size())
                    differs = differs || x.str() != other.tables[t].rows[r][c].str();
            }
        }
    }
    EXPECT_TRUE(differs); // another member is not a copy
}

} // namespace
