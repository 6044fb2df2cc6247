/*
 * Exercises the dialog that picks whose data the pages show, the whole team or one member. The
 * choice lives in shared globals and is also written into the current history entry, so the tests
 * set those globals before they build the dialog and then read both places. The last test goes
 * through SelectScope itself, with a scripted user in place of the modal dialog, and follows the
 * choice to the top bar and to the page shown again.
 */
#include "core/dispatcher.h"
#include "core/pagehooks.h"
#include "home/form_scope.h"
#include "home/registerhome.h"
#include "home/scopechoice.h"
#include "home_fixture.h"

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

class ScopeTest : public HomeTest {
protected:
    // The rows differ on purpose: the first has blanks around its texts, the second a Null title,
    // the third a Null in the last column listed.
    void addThree() {
        addMember(QStringLiteral(" zhang@team.cn "), QStringLiteral(" 张三 "),
                  QStringLiteral("销售部 "), QStringLiteral("华北区周报"), false);
        addMember(QStringLiteral("li@team.cn"), QStringLiteral("李四"), Variant(),
                  QStringLiteral("华东区"), false);
        addMember(QStringLiteral("wang@team.cn"), QStringLiteral("王五"), QStringLiteral("市场部"),
                  Variant(), false);
    }
    static QStringList lines(const QListWidget* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // The current history entry as stored (not its working copies).
    static QString storedScope() {
        // The history keeps its entries in parallel arrays, so one index must be used for both
        // scope and e-mail.
        const int i = g_History.ListIndex;
        return QStringLiteral("%1|%2").arg(g_History.aSelectScope[i]).arg(g_History.aEmail[i]);
    }
};

TEST_F(ScopeTest, ListsEveryMemberAndChoosesTheFirstWhenTheScopeIsOneMember) {
    addThree();
    // Has to be set before the dialog exists, because the constructor already reads the scope to
    // choose its option.
    g_SelectScope = 1;
    g_SelectEmail = QStringLiteral("wang@team.cn");

    form_scope dialog;

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("选择查询人员范围"));
    // The list shows the texts as stored, blanks included, and a Null leaves its place between the
    // dashes empty.
    EXPECT_EQ(lines(dialog.Lst_Employee), (QStringList{" 张三  - 销售部  - 华北区周报",
                                                       "李四 -  - 华东区", "王五 - 市场部 - "}));
    EXPECT_TRUE(dialog.Opt_Somebody->isChecked());
    EXPECT_TRUE(dialog.Lst_Employee->isEnabled());
    EXPECT_EQ(dialog.Lst_Employee->currentRow(), 0);
    // Whoever was chosen before, the first member is chosen now, trimmed.
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_EQ(g_SelectEmail, QStringLiteral("zhang@team.cn"));
    EXPECT_EQ(g_SelectName, QStringLiteral("张三 - 销售部"));
    EXPECT_EQ(storedScope(), QStringLiteral("1|zhang@team.cn"));

    // Another member: a Null title leaves the name followed by " - ".
    dialog.Lst_Employee->setCurrentRow(1);
    EXPECT_EQ(g_SelectEmail, QStringLiteral("li@team.cn"));
    EXPECT_EQ(g_SelectName, QStringLiteral("李四 - "));
    EXPECT_EQ(storedScope(), QStringLiteral("1|li@team.cn"));

    // All members: scope 0 and no e-mail in the entry; the member stays in the shared values.
    dialog.Opt_All->click();
    EXPECT_EQ(g_SelectScope, 0);
    EXPECT_FALSE(dialog.Lst_Employee->isEnabled());
    EXPECT_EQ(storedScope(), QStringLiteral("0|"));
    EXPECT_EQ(g_SelectEmail, QStringLiteral("li@team.cn"));
    EXPECT_EQ(g_SelectName, QStringLiteral("李四 - "));
}

TEST_F(ScopeTest, OpeningUnderTheWholeTeamWritesItIntoTheEntry) {
    addThree();
    // Puts a one-member scope into the entry while the shared scope still says whole team, so the
    // two disagree when the dialog opens.
    g_History.c_SelectScope = QStringLiteral("1");
    g_History.c_Email = QStringLiteral("stale@team.cn");
    g_History.Update();

    form_scope dialog;

    EXPECT_TRUE(dialog.Opt_All->isChecked());
    EXPECT_FALSE(dialog.Lst_Employee->isEnabled());
    EXPECT_EQ(dialog.Lst_Employee->count(), 3);
    // Opening alone settles the disagreement in favour of the shared scope and clears the stale
    // e-mail, with no click needed.
    EXPECT_EQ(storedScope(), QStringLiteral("0|"));

    dialog.Opt_Somebody->click();
    EXPECT_TRUE(dialog.Lst_Employee->isEnabled());
    // Switching to one member picks the first row at once, so the scope is not left without a
    // member.
    EXPECT_EQ(g_SelectEmail, QStringLiteral("zhang@team.cn"));
    EXPECT_EQ(storedScope(), QStringLiteral("1|zhang@team.cn"));
}

TEST_F(ScopeTest, AnEmptyMemberTableLeavesTheScopeAsItWas) {
    form_scope dialog;
    EXPECT_EQ(dialog.Lst_Employee->count(), 0);

    dialog.Opt_Somebody->click();

    EXPECT_TRUE(dialog.Opt_Somebody->isChecked());
    // With no member to pick, the option stays checked, but the list remains disabled and the
    // scope remains 0.
    EXPECT_FALSE(dialog.Lst_Employee->isEnabled());
    EXPECT_EQ(g_SelectScope, 0);
    EXPECT_EQ(storedScope(), QStringLiteral("0|"));
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

// A top bar as the page subsystems will write it, counting its prompt refreshes.
class FakeTopBar : public PageWidget<PageForm>, public InterfaceForm {
public:
    FakeTopBar(QWidget* parent, FormId id)
        : PageWidget(parent, id, 12600, 600) {}
    // Records the name as it stands at the time of the call, so the log shows both how often the
    // bar was refreshed and whether the choice was already made.
    void InitInterface() override { prompts << g_SelectName; }
    QStringList prompts;
};

TEST_F(ScopeTest, SelectScopeShowsTheCurrentPageAgainForTheChosenMember) {
    addThree();
    RegisterHomeForms(pageForms());
    pageForms().add<FormId::form_opp_top, FakeTopBar>(
        [](QWidget* host) { return std::make_unique<FakeTopBar>(host, FormId::form_opp_top); });
    // Fetched ahead of the call, so that its log can be read afterwards.
    auto* bar = dynamic_cast<FakeTopBar*>(pageForms().form(FormId::form_opp_top));
    // Plays the user while the dialog would be running: picks one member, moves to the third row
    // and leaves. The cast relies on the scope dialog being the only one opened, which execLog
    // confirms below.
    dialogs.onExec = [](QDialog* d) {
        auto* dialog = static_cast<form_scope*>(d);
        dialog->Opt_Somebody->click();
        dialog->Lst_Employee->setCurrentRow(2);
        dialog->Cmd_Exit->click();
        return int(d->result());
    };

    SelectScope();

    EXPECT_EQ(dialogs.execLog, QStringList{"form_scope"});
    // The choice went through the first member before it reached the third, yet the bar was
    // refreshed only once, with the final name.
    EXPECT_EQ(bar->prompts, QStringList{"王五 - 市场部"});
    // The chosen member's entry, then the home page shown anew for it.
    ASSERT_EQ(g_History.ListCount, 2);
    // The dialog changed the first entry in place; showing the page again added the second, which
    // carries the same scope and e-mail.
    EXPECT_EQ(g_History.aSelectScope[0], 1);
    EXPECT_EQ(g_History.aEmail[0], QStringLiteral("wang@team.cn"));
    EXPECT_EQ(g_History.aPageNo[1], 1);
    EXPECT_EQ(g_History.aSelectScope[1], 1);
    EXPECT_EQ(g_History.aEmail[1], QStringLiteral("wang@team.cn"));
}

} // namespace
