/*
 * Checks how pick lists are read from the options table and shown in combo boxes and list widgets.
 * PickListEntries chooses between built-in times, percentages in table order and a sorted general
 * list. InitSelectComboBox and InitSelectListbox replace a control's entries with that result
 * while keeping its text or current entry. The base fixture points g_ConnString at a scratch
 * database, and its fake dialogs record the reports of failed reads.
 */
#include "core/picklists.h"
#include "settings_fixture.h"

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>

namespace {

// The probability rows in table order, not sorted; a general list with a duplicate, a blank
// text and a Null; the tag list of another kind.
const char* kOptionRows = R"(
INSERT INTO options (opt_object, opt_name, opt_description) VALUES
('opp', 'Probability', '10'), ('opp', 'Probability', ' 50 '), ('opp', 'Probability', NULL),
('opp', 'Probability', '  '),
('acc', 'industry', '金融'), ('acc', 'industry', 'IT'), ('acc', 'industry', ' 电信 '),
('acc', 'industry', '金融'), ('acc', 'industry', NULL), ('acc', 'industry', 'banking'),
('con', 'tag', '朋友');
)";

class PickListTest : public SettingsDbTest {
protected:
    PickListTest()
        : SettingsDbTest(kOptionRows) {}
    // Calls PickListEntries directly, so a failed read reaches the test as an exception and not as
    // a report.
    QStringList entries(const char* object, const char* name, PickListControl control) {
        return PickListEntries(QString::fromUtf8(object), QString::fromUtf8(name), control);
    }
};

QStringList items(const QComboBox& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

QStringList items(const QListWidget& box) {
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.item(i)->text();
    return out;
}

TEST_F(PickListTest, TimeFormatIsBuiltInAndReadsNoDatabase) {
    QTemporaryDir none;
    // No database exists at this path, so a read would fail and show. The base fixture puts the
    // old connection string back.
    g_ConnString = none.filePath(QStringLiteral("missing.vnd"));
    const QStringList times = entries("anything", " time_format ", PickListControl::ComboBox);
    // Two entries an hour for 24 hours make 48, and index 45 is 22:30. The object is ignored and
    // the blanks around the name are trimmed.
    ASSERT_EQ(times.size(), 48);
    EXPECT_EQ(times.mid(0, 3), QStringList({"00:00", "00:30", "01:00"}));
    EXPECT_EQ(times.mid(45), QStringList({"22:30", "23:00", "23:30"}));
    EXPECT_EQ(times, TimeFormatEntries());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(PickListTest, ProbabilityShowsPercentagesInTableOrder) {
    // Each text is trimmed before the sign is added, so ' 50 ' becomes "50%". Null counts as 0,
    // while the blank text leaves a bare "%".
    EXPECT_EQ(entries("opp", "Probability", PickListControl::ComboBox),
              QStringList({"10%", "50%", "0%", "%"}));
    // Any other spelling, and any list box, takes the general path: sorted, no "%".
    const QStringList general({"", "", "50", "10"}); // " 50 " sorts before "10"
    // The rows are still found, as the column ignores case; only the exact spelling selects the
    // percentage form. Null and the two-space text come first, and both end up empty.
    EXPECT_EQ(entries("opp", "probability", PickListControl::ComboBox), general);
    EXPECT_EQ(entries("opp", "Probability", PickListControl::ListBox), general);
    // The built-in times are for combo boxes only; a list box looks in the table, which has no
    // such rows.
    EXPECT_TRUE(entries("sch", "time_format", PickListControl::ListBox).isEmpty());
}

TEST_F(PickListTest, GeneralListsAreSortedTrimmedAndMatchedIgnoringCase) {
    // Sorted by the stored text (Null first, case ignored), then trimmed.
    const QStringList industry({"", "电信", "banking", "IT", "金融", "金融"});
    // The leading blank puts ' 电信 ' ahead of "banking", and ignoring case puts "banking" ahead of
    // "IT". Duplicates are kept.
    EXPECT_EQ(entries("acc", "industry", PickListControl::ComboBox), industry);
    EXPECT_EQ(entries(" ACC ", "Industry  ", PickListControl::ListBox), industry);
    EXPECT_TRUE(entries("acc", "nosuch", PickListControl::ComboBox).isEmpty());
    // The quotes stay part of the value being compared, so this object matches no row.
    EXPECT_TRUE(entries("acc' OR '1'='1", "industry", PickListControl::ComboBox).isEmpty());
}

TEST_F(PickListTest, ComboBoxKeepsItsText) {
    QComboBox box;
    box.setEditable(true);
    box.addItem(QStringLiteral("旧"));
    // The typed text is in neither the old nor the new entries, so it can survive only if the
    // refill puts it back.
    box.setEditText(QStringLiteral("自己输入"));
    InitSelectComboBox(&box, QStringLiteral("acc"), QStringLiteral("industry"));
    EXPECT_EQ(items(box), QStringList({"", "电信", "banking", "IT", "金融", "金融"}));
    EXPECT_EQ(box.currentText(), QStringLiteral("自己输入"));

    // An empty result still clears the old entries; only a failed read leaves them.
    InitSelectComboBox(&box, QStringLiteral("acc"), QStringLiteral("nosuch"));
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentText(), QStringLiteral("自己输入"));

    QComboBox fixed; // without an edit field the matching entry becomes current
    fixed.addItem(QStringLiteral("50%"));
    InitSelectComboBox(&fixed, QStringLiteral("opp"), QStringLiteral("Probability"));
    EXPECT_EQ(fixed.currentIndex(), 1);
    // A null control is accepted quietly, without a report.
    InitSelectComboBox(nullptr, QStringLiteral("opp"), QStringLiteral("Probability"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

TEST_F(PickListTest, ListBoxKeepsItsCurrentEntry) {
    QListWidget box;
    box.addItems({QStringLiteral("x"), QStringLiteral("IT")});
    box.setCurrentRow(1);
    InitSelectListbox(&box, QStringLiteral("acc"), QStringLiteral("industry"));
    EXPECT_EQ(items(box), QStringList({"", "电信", "banking", "IT", "金融", "金融"}));
    ASSERT_TRUE(box.currentItem());
    // The entry is found again by its text, not its row: "IT" moves from row 1 to row 3.
    EXPECT_EQ(box.currentItem()->text(), QStringLiteral("IT"));

    InitSelectListbox(&box, QStringLiteral("con"), QStringLiteral("tag"));
    EXPECT_EQ(items(box), QStringList({"朋友"}));
    // The tag list has no "IT", so nothing is current, not even the first row.
    EXPECT_EQ(box.currentItem(), nullptr);
}

TEST_F(PickListTest, FailedReadIsReportedAndLeavesTheControl) {
    // Without the table each read fails. Both controls must keep their contents, so the entries
    // have to be read before anything is cleared.
    exec(QStringLiteral("DROP TABLE options"));
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({QStringLiteral("a"), QStringLiteral("b")});
    combo.setEditText(QStringLiteral("b"));
    InitSelectComboBox(&combo, QStringLiteral("acc"), QStringLiteral("industry"));
    EXPECT_EQ(items(combo), QStringList({"a", "b"}));
    EXPECT_EQ(combo.currentText(), QStringLiteral("b"));

    QListWidget list;
    list.addItem(QStringLiteral("a"));
    InitSelectListbox(&list, QStringLiteral("acc"), QStringLiteral("tag"));
    EXPECT_EQ(items(list), QStringList({"a"}));
    EXPECT_EQ(reportTags(), QStringList({"Err_InitSelectComboBox", "Err_InitSelectListbox"}));
    // PickListEntries itself throws; the two fill functions turn that error into a report under
    // their own tags.
    EXPECT_THROW(entries("acc", "tag", PickListControl::ListBox), ComError);
}

} // namespace
