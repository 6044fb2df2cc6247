/*
 * Drives the settings dialog form_app_setting against a loaded main window and checks what a
 * change does to the dialog, the database, the global captions and the pages already built. A test
 * sets boxes or calls handlers directly, then leaves a tab or clicks cmd_save, since both of these
 * store. Stored values are read back with SQL over the fixture's own connection, and what the user
 * would have been told is read from the fake dialogs.
 */
#include "tools/settings/form_app_setting.h"

#include "app/registration.h"
#include "core/appsettings.h"
#include "core/dispatcher.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pageregistry.h"
#include "core/varnel_main.h"
#include "home/form_index.h"
#include "pages/common/leftpane.h"
#include "pages/schedule/form_sch_left.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "support/fakes.h"
#include "support/qt_printers.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The program as it runs: every page set registered, the main window loaded over a private copy
// of the supplied database.
class Customisation : public ::testing::Test {
protected:
    // The page registry is global, so pages of an earlier test are dropped before registering
    // anew. The members db and dialogs are built before this body runs, so both exist when the
    // main window loads. conn is opened last, from g_ConnString, for the tests' own reads and
    // writes.
    Customisation() {
        pageForms().clear();
        RegisterPageForms();
        window = LoadMainWindow(DatabaseSettings());
        conn = Connection::open(g_ConnString);
    }
    // The window goes first, while the pages are still registered, and then the pages. The members
    // follow in reverse order of declaration, so db outlives conn.
    ~Customisation() override {
        window.reset();
        pageForms().clear();
    }

    // The object names of the toolbar's actions from left to right, so a test can compare
    // positions with indexOf. A key that is missing gives -1 there.
    QStringList toolbarKeys() const {
        QStringList keys;
        for (QAction* a : window->Toolbar1->actions())
            keys << a->objectName();
        return keys;
    }
    // The text is empty when no action has this key, so a comparison with a real name fails
    // instead of crashing.
    QString toolbarText(const QString& key) const {
        for (QAction* a : window->Toolbar1->actions())
            if (a->objectName() == key)
                return a->text();
        return {};
    }
    // Rows are found by the key kept in the first column's user data, since the visible text can
    // be renamed and the position can change. Returns -1 when the key is absent.
    static int rowOf(QTreeWidget* list, const QString& key) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->data(0, Qt::UserRole).toString() == key)
                return i;
        return -1;
    }
    Variant stored(const QString& sql, const Params& params = {}) {
        return conn->scalar(sql, params);
    }

    // Declared first so that it is built before, and destroyed after, everything that uses the
    // database.
    TeamDbFixture db;
    FakeDialogs dialogs;
    std::unique_ptr<varnel_main> window;
    std::shared_ptr<Connection> conn;
};

TEST_F(Customisation, OpensWithTheStoredSettings) {
    form_app_setting dialog(window.get());
    EXPECT_EQ(dialog.SSTab1->currentIndex(), 0);
    EXPECT_EQ(dialog.txt_account->text(), g_AccCaption);
    EXPECT_EQ(dialog.lv_menu->topLevelItemCount(), 16);
    const int sep = rowOf(dialog.lv_menu, QStringLiteral("sepline2"));
    // Stops here if the row is missing: topLevelItem(-1) returns null and the next lines would
    // dereference it.
    ASSERT_GE(sep, 0);
    EXPECT_TRUE(dialog.lv_menu->topLevelItem(sep)->icon(0).isNull());
    // Column 1 shows the item's position counted from 1 and padded to two digits, so "09" belongs
    // to row 8.
    EXPECT_EQ(dialog.lv_menu->topLevelItem(sep)->text(1), QStringLiteral("09"));
    EXPECT_TRUE(dialog.Option1[0]->isChecked());
    // The option's index is not the kind's number: Option1[0] stands for kind 2, the accounts, and
    // index 2 gives kind 3, the contacts.
    EXPECT_EQ(dialog.currentFieldKind(), 2);
    EXPECT_EQ(dialog.lv_field->topLevelItem(0)->data(0, Qt::UserRole).toString(),
              QStringLiteral("acc_name"));
    EXPECT_EQ(dialog.txt_related[0][1]->text(), QStringLiteral("联系人"));
}

// A renamed kind shows on the toolbar, the home page and its left pane after the save.
TEST_F(Customisation, RenamedKindShowsEverywhere) {
    G_VIEW(1, 12, QString(), 0, QDateTime(), 0, 0, QString()); // the account pages are built
    {
        // The inner scope ends the dialog before the checks, so what they find comes from the save
        // and not from a dialog still open.
        form_app_setting dialog(window.get());
        dialog.txt_account->setText(QStringLiteral("大客户"));
        dialog.cmd_save->click();
        ASSERT_FALSE(dialogs.messages.isEmpty());
        // The save ends by asking whether to apply the changes now. The checks below rely on the
        // fake dialogs' answer letting the new name reach the open pages.
        EXPECT_EQ(dialogs.messages.last().text, QStringLiteral(" 现在执行界面修改的结果吗?"));
    }
    EXPECT_EQ(g_AccCaption, QStringLiteral("大客户"));
    EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                    "object_type = 1 AND object_name = 'account'"))
                  .str(),
              QStringLiteral("大客户"));
    EXPECT_EQ(toolbarText(QStringLiteral("account")), QStringLiteral("大客户"));
    // existing() is used to look at the page that is already there, so the check covers the
    // renaming of a built page and not one made afresh with the new name.
    auto* home = dynamic_cast<form_index*>(pageForms().existing(FormId::form_index));
    ASSERT_TRUE(home);
    EXPECT_EQ(home->opt_search[1]->text(), QStringLiteral("大客户"));
    auto* left =
        dynamic_cast<listpages::LeftPaneForm*>(pageForms().existing(FormId::form_acc_left));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->lbl_title->text(), QStringLiteral("大客户"));
}

// Every kind's left pane, the schedule's included, takes its new name at the save.
TEST_F(Customisation, EveryKindsPaneTitleFollowsARename) {
    // A row ties a new name to the page number that builds the pane, the pane's form id and the
    // dialog's box. The pointer to member lets one loop fill five different boxes through
    // dialog.*c.box.
    struct Case {
        const char* name;
        int page;
        FormId pane;
        QLineEdit* form_app_setting::*box;
    };
    const Case cases[] = {
        {"大客户", 12, FormId::form_acc_left, &form_app_setting::txt_account},
        {"商机", 3, FormId::form_opp_left, &form_app_setting::txt_opportunity},
        {"人脉", 22, FormId::form_con_left, &form_app_setting::txt_contact},
        {"行程", 32, FormId::form_sch_left, &form_app_setting::txt_schedule},
        {"资料", 40, FormId::form_doc_left, &form_app_setting::txt_document},
    };
    for (const Case& c : cases) // each pane is built and shows its kind's name
        G_VIEW(1, c.page, QString(), 0, QDateTime(), 0, 0, QString());
    {
        form_app_setting dialog(window.get());
        // The five names go into one dialog and one save, so a save that updated just the first
        // changed kind would fail here.
        for (const Case& c : cases)
            (dialog.*c.box)->setText(QString::fromUtf8(c.name));
        dialog.cmd_save->click();
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageForm* pane = pageForms().existing(c.pane);
        // The schedule's pane has its title in lbl_schedule and the others in lbl_title. A pane
        // that was never built, or is of neither type, leaves title null, and the assertion below
        // reports it under the traced name.
        const QLabel* title = nullptr;
        if (auto* schedule = dynamic_cast<form_sch_left*>(pane))
            title = schedule->lbl_schedule;
        else if (auto* left = dynamic_cast<listpages::LeftPaneForm*>(pane))
            title = left->lbl_title;
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), QString::fromUtf8(c.name));
    }
}

TEST_F(Customisation, NameLongerThanFiveIsCut) {
    form_app_setting dialog(window.get());
    // Seven characters, two over the limit. Leaving the names tab runs the check, which cuts the
    // box to the first five and stores the cut name.
    dialog.txt_contact->setText(QStringLiteral("重要的联系人们"));
    dialog.SSTab1->setCurrentIndex(1);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("对象的名称不能超过5个字母，包括中英文字符"));
    EXPECT_EQ(dialog.txt_contact->text(), QStringLiteral("重要的联系"));
    EXPECT_EQ(g_ConCaption, QStringLiteral("重要的联系"));
    // Exactly five characters is the upper bound that passes.
    dialog.txt_contact->setText(QStringLiteral("ABCDE"));
    // The dialog already stands on tab 1, and choosing the current tab again signals nothing.
    // Going back to tab 0 first makes the next line leave the names tab and run the check, which
    // adds no second message.
    dialog.SSTab1->setCurrentIndex(0);
    dialog.SSTab1->setCurrentIndex(1);
    EXPECT_EQ(dialogs.messages.size(), 1);
}

// A name's five characters are what the user sees as five, whatever their UTF-16 length; a cut
// falls between two characters, so what is stored is the beginning of what was typed.
TEST_F(Customisation, NameLimitCountsCharacters) {
    struct Case {
        QString typed;
        QString kept;
    };
    // The first name has 4 characters but 6 UTF-16 units, so counting units would wrongly cut it.
    // The family emoji is three emoji held together by two joiners, 8 units, yet counts as one:
    // that name has 6 characters and loses its final "e". A flag is two code points that must not
    // be split.
    const Case cases[] = {
        {QStringLiteral("日程😀🎉"), QStringLiteral("日程😀🎉")},
        {QStringLiteral("😀😀😀😀😀"), QStringLiteral("😀😀😀😀😀")},
        {QStringLiteral("日程😀🎉好啊"), QStringLiteral("日程😀🎉好")},
        {QStringLiteral("ab👨‍👩‍👧cde"), QStringLiteral("ab👨‍👩‍👧cd")},
        {QStringLiteral("日程安🎉🇨🇳"), QStringLiteral("日程安🎉🇨🇳")}, // a flag after an emoji is one
        {QStringLiteral("日程安🎉🇨🇳🇨🇳"), QStringLiteral("日程安🎉🇨🇳")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        // The fake dialogs are shared by the cases, so old messages would spoil the count. The
        // dialog is new for each case and starts from the name the previous case stored.
        dialogs.messages.clear();
        form_app_setting dialog(window.get());
        dialog.txt_schedule->setText(c.typed);
        dialog.SSTab1->setCurrentIndex(1); // leaving the names tab checks and saves them
        // A name that is kept whole must pass silently, and a cut must be announced once.
        EXPECT_EQ(dialogs.messages.size(), c.typed == c.kept ? 0 : 1);
        EXPECT_EQ(dialog.txt_schedule->text(), c.kept);
        EXPECT_EQ(g_SchCaption, c.kept);
        EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                        "object_type = 1 AND object_name = 'schedule'"))
                      .str(),
                  c.kept);
    }
}

// Names and captions are one line: a pasted line break or another control character is refused
// with a message and dropped, so nothing stored spans two lines on the toolbar or a page.
TEST_F(Customisation, NamesAndCaptionsWithControlCharactersAreRefused) {
    const QString refused =
        QStringLiteral("名称和标题只能是一行文字，不能含有换行、制表符等控制字符");
    form_app_setting dialog(window.get());
    dialog.txt_account->setText(QStringLiteral("大\r\n客户"));
    // A tab and the Unicode line separator U+2028 sit in the same name. Two boxes are wrong, and
    // two messages are expected: the count goes by box and not by character.
    dialog.txt_contact->setText(QStringLiteral("联系人\t\u2028"));
    dialog.SSTab1->setCurrentIndex(2); // leaving the names tab saves it
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(dialogs.messages[0].text, refused);
    EXPECT_EQ(dialog.txt_account->text(), QStringLiteral("大客户"));
    EXPECT_EQ(dialog.txt_contact->text(), QStringLiteral("联系人"));
    EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                    "object_type = 1 AND object_name = 'account'"))
                  .str(),
              QStringLiteral("大客户"));

    // A related tab's caption, on the tab it is typed on.
    dialog.txt_related[0][1]->setText(QStringLiteral("联系\n人\x7f"));
    // Leaving tab 2 checks and stores the related captions. Both the line feed and the delete
    // character, 0x7f, are dropped from the one typed just before.
    dialog.SSTab1->setCurrentIndex(3);
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[2].text, refused);
    EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                    "object_type = 2 AND object_name = 'acc_con'"))
                  .str(),
              QStringLiteral("联系人"));

    // A list column's caption: refused as it is typed, so the list never holds it.
    QTreeWidget* list = dialog.lv_field;
    // Making an item current is not a click, so the click handler is called by hand. It chooses
    // the field that txt_edit renames; without it the typing would change nothing.
    list->setCurrentItem(list->topLevelItem(1));
    dialog.lv_field_Click();
    const QString key = list->topLevelItem(1)->data(0, Qt::UserRole).toString();
    dialog.txt_edit->setText(QStringLiteral("地\n址"));
    // The message is there straight after setText, before any tab is left.
    ASSERT_EQ(dialogs.messages.size(), 4);
    EXPECT_EQ(dialogs.messages[3].text, refused);
    EXPECT_EQ(dialog.txt_edit->text(), QStringLiteral("地址"));
    EXPECT_EQ(list->topLevelItem(1)->text(0), QStringLiteral("地址"));
    // Leaving tab 3 stores the columns. The box and the list were already cleaned while typing, so
    // the message count stays at 4.
    dialog.SSTab1->setCurrentIndex(0);
    EXPECT_EQ(stored(QStringLiteral("SELECT fie_description FROM fields WHERE fie_type = 2 AND "
                                    "fie_name = ?"),
                     {key})
                  .str(),
              QStringLiteral("地址"));
    EXPECT_EQ(dialogs.messages.size(), 4);
}

TEST_F(Customisation, ToolbarMoveAndHide) {
    form_app_setting dialog(window.get());
    dialog.SSTab1->setCurrentIndex(1);
    const int contact = rowOf(dialog.lv_menu, QStringLiteral("contact"));
    dialog.lv_menu->setCurrentItem(dialog.lv_menu->topLevelItem(contact));
    dialog.MoveMenu(-1);
    // With contact at row 5, the move puts it at row 4, where column 1 reads "05". The numbers
    // follow the positions and do not travel with the items.
    EXPECT_EQ(rowOf(dialog.lv_menu, QStringLiteral("contact")), contact - 1);
    EXPECT_EQ(dialog.lv_menu->topLevelItem(contact - 1)->text(1),
              QStringLiteral("%1").arg(contact, 2, 10, QLatin1Char('0')));
    dialog.lv_menu->topLevelItem(rowOf(dialog.lv_menu, QStringLiteral("help")))
        ->setCheckState(0, Qt::Unchecked);
    // The preview already shows it.
    QStringList keys = toolbarKeys();
    // Nothing has been saved yet, so these values come from the preview alone. The same checks are
    // repeated after the save.
    EXPECT_LT(keys.indexOf(QStringLiteral("contact")), keys.indexOf(QStringLiteral("account")));
    EXPECT_FALSE(keys.contains(QStringLiteral("help")));
    // The first item cannot move up.
    dialog.lv_menu->setCurrentItem(dialog.lv_menu->topLevelItem(0));
    // The handler sets the state of the move buttons for the current item. MoveMenu is then called
    // past the disabled button to show that it keeps to the bounds by itself.
    dialog.lv_menu_Click();
    EXPECT_FALSE(dialog.Cmd_menu_up->isEnabled());
    dialog.MoveMenu(-1);
    EXPECT_EQ(rowOf(dialog.lv_menu, QStringLiteral("back")), 0);

    dialog.cmd_save->click();
    EXPECT_EQ(stored(QStringLiteral("SELECT object_visible FROM interface WHERE object_type = 1 "
                                    "AND object_name = 'help'"))
                  .toInt(),
              0);
    // object_index counts from 1, while rows count from 0: the item now at row contact - 1 is
    // stored with the value contact.
    EXPECT_EQ(stored(QStringLiteral("SELECT object_index FROM interface WHERE object_type = 1 "
                                    "AND object_name = 'contact'"))
                  .toInt(),
              contact);
    keys = toolbarKeys();
    EXPECT_LT(keys.indexOf(QStringLiteral("contact")), keys.indexOf(QStringLiteral("account")));
    EXPECT_FALSE(keys.contains(QStringLiteral("help")));
}

TEST_F(Customisation, RelatedTabBoxesAndHiding) {
    // Puts a contradiction in the database, a tab that is editable but hidden, before the dialog
    // reads it.
    conn->execute(QStringLiteral("UPDATE interface SET object_visible = 0, object_edittype = 1 "
                                 "WHERE object_type = 2 AND object_name = 'opp_doc'"));
    // Builds the account pages before the change, so the related form looked up at the end is one
    // that the save has to update.
    G_VIEW(1, 12, QString(), 0, QDateTime(), 1, 0, QString());
    form_app_setting dialog(window.get());
    // Editable implies shown, also as loaded.
    EXPECT_TRUE(dialog.chk_related_v[1][3]->isChecked());
    EXPECT_TRUE(dialog.chk_related_e[1][3]->isChecked());
    // The first index is the group, 0 for accounts and 1 for opportunities, and the second is the
    // tab within it. Two clicks take the editable box through both of its states, and the shown
    // box is ticked after each: clearing editable does not hide the tab.
    dialog.chk_related_e[0][2]->click();
    EXPECT_TRUE(dialog.chk_related_v[0][2]->isChecked());
    dialog.chk_related_e[0][2]->click();
    EXPECT_TRUE(dialog.chk_related_v[0][2]->isChecked());
    dialog.chk_related_e[0][1]->click();
    dialog.chk_related_v[0][1]->click(); // hides acc_con and clears its editable box
    EXPECT_FALSE(dialog.chk_related_e[0][1]->isChecked());
    // The apostrophe would end an SQL string early if it were put into a statement unescaped, so
    // the caption must come back from the database and the tab unchanged.
    dialog.txt_related[0][0]->setText(QStringLiteral("日程'活动"));

    dialog.SSTab1->setCurrentIndex(2);
    // The group heading on the related tab is built from the current account name, trimmed, plus a
    // fixed ending.
    EXPECT_EQ(dialog.lbl_group[0]->text(), g_AccCaption.trimmed() + QStringLiteral("的相关信息"));
    dialog.cmd_save->click();
    EXPECT_EQ(stored(QStringLiteral("SELECT object_visible FROM interface WHERE "
                                    "object_name = 'acc_con'"))
                  .toInt(),
              0);
    // Nobody touched this box: the correction made while loading is stored with the rest of the
    // tab.
    EXPECT_EQ(stored(QStringLiteral("SELECT object_visible FROM interface WHERE "
                                    "object_name = 'opp_doc'"))
                  .toInt(),
              1);
    EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                    "object_name = 'acc_sch'"))
                  .str(),
              QStringLiteral("日程'活动"));
    // Positions count from 1 here too, so the tab in box 2 of the group is stored as 3.
    EXPECT_EQ(stored(QStringLiteral("SELECT object_index FROM interface WHERE "
                                    "object_name = 'acc_doc'"))
                  .toInt(),
              3);
    auto* related = dynamic_cast<QWidget*>(pageForms().existing(FormId::form_acc_related));
    ASSERT_TRUE(related);
    auto* tabs = related->findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    ASSERT_TRUE(tabs);
    // acc_con is the second tab, index 1. It is hidden and not removed, so the tabs after it keep
    // their indexes.
    EXPECT_FALSE(tabs->isTabVisible(1));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("日程'活动"));
}

TEST_F(Customisation, ListColumnMovedRenamedAndHidden) {
    form_app_setting dialog(window.get());
    dialog.SSTab1->setCurrentIndex(3);
    QTreeWidget* list = dialog.lv_field;
    // Typing before a field is chosen renames nothing.
    dialog.txt_edit->setText(QStringLiteral("无用"));
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("客户名称"));
    const int second = 1;
    const QString key = list->topLevelItem(second)->data(0, Qt::UserRole).toString();
    list->setCurrentItem(list->topLevelItem(second));
    dialog.lv_field_Click();
    // The chosen field stays chosen while it moves, so the text typed next renames the row now at
    // second + 1 and not the one that took its old place.
    dialog.MoveField(1);
    dialog.txt_edit->setText(QStringLiteral(" 新标题 "));
    EXPECT_EQ(rowOf(list, key), second + 1);
    list->topLevelItem(second + 1)->setCheckState(0, Qt::Unchecked);
    // The name column stays shown.
    list->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    // Choosing another kind stores the accounts first.
    dialog.Option1_Click(2);
    EXPECT_EQ(dialog.currentFieldKind(), 3);
    EXPECT_EQ(list->topLevelItem(0)->data(0, Qt::UserRole).toString(),
              QStringLiteral("con_lastname"));
    // A bound parameter cannot stand for a column name, so the name is put into the SQL text,
    // while the field's key is bound.
    const auto field = [&](const char* column) {
        return stored(QStringLiteral("SELECT %1 FROM fields WHERE fie_type = 2 AND fie_name = ?")
                          .arg(QString::fromLatin1(column)),
                      {key});
    };
    // The field went from row 1 to row 2, and fie_index counts from 1, which gives 3.
    EXPECT_EQ(field("fie_index").toInt(), second + 2);
    // The blanks around the caption are stored as typed.
    EXPECT_EQ(field("fie_description").str(), QStringLiteral(" 新标题 "));
    EXPECT_FALSE(field("fie_visible").toBool());
    // Its box was cleared above, yet acc_name is stored as visible: the list's first column cannot
    // be hidden.
    EXPECT_TRUE(stored(QStringLiteral("SELECT fie_visible FROM fields WHERE fie_type = 2 AND "
                                      "fie_name = 'acc_name'"))
                    .toBool());

    dialog.cmd_save->click();
    // The account list shows the new column layout.
    G_VIEW(1, 12, QString(), 0, QDateTime(), 0, 0, QString());
    auto* all = dynamic_cast<QWidget*>(pageForms().existing(FormId::form_acc_all));
    ASSERT_TRUE(all);
    auto* grid = all->findChild<DataGrid*>(QStringLiteral("dg_listall"));
    ASSERT_TRUE(grid);
    // Columns: team id, mark, star, member name, then the settings in order.
    EXPECT_EQ(grid->column(4 + second + 1).dataField(), key);
    // A hidden field keeps its grid column with a width of 0, so the columns after it do not
    // shift. Here that is column 4 + 1 + 1 = 6.
    EXPECT_EQ(grid->column(4 + second + 1).width(), 0);
    // Item() counts from 1: column 5 shows the second field, Item(2), which took the place of the
    // moved one.
    EXPECT_EQ(grid->column(4 + second).caption(), g_AccFields.Item(second + 1).Description);
}

// A save that fails stores nothing of its tab, says so and keeps the dialog open.
TEST_F(Customisation, FailedSaveRollsBack) {
    // The trigger aborts an update of the document row and lets the others pass. The account's new
    // name is therefore good in itself and can be missing afterwards only because the save is
    // undone as a whole.
    conn->execute(QStringLiteral(
        "CREATE TRIGGER no_document BEFORE UPDATE ON interface WHEN old.object_name = 'document' "
        "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // The expected name is taken from the loaded settings and not written out, since the failed
    // save must leave whatever was there.
    const QString before = g_AccCaption;
    form_app_setting dialog(window.get());
    dialog.txt_account->setText(QStringLiteral("单位"));
    dialog.txt_document->setText(QStringLiteral("文件"));
    dialog.cmd_save->click();
    EXPECT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts.first().contains(QStringLiteral("err_save_tab1")));
    EXPECT_TRUE(dialogs.messages.isEmpty()); // no question: nothing to apply
    EXPECT_EQ(stored(QStringLiteral("SELECT object_description FROM interface WHERE "
                                    "object_type = 1 AND object_name = 'account'"))
                  .str(),
              before);
    // The global caption must not run ahead of the database: a failed save leaves both at the old
    // name.
    EXPECT_EQ(g_AccCaption, before);
    // Accepting a dialog sets its result to 1, so 0 shows that the failed save did not accept it.
    EXPECT_EQ(dialog.result(), 0);
}

TEST_F(Customisation, HomePageLinkAndOptionsPageOpenTheDialog) {
    // The hook must be set before it can be called with the window as the parent. The fake dialogs
    // log the name of the dialog that was run instead of waiting for a user.
    EXPECT_TRUE(bool(InterfaceSettingsDialog()));
    InterfaceSettingsDialog()(window.get());
    EXPECT_EQ(dialogs.execLog.last(), QStringLiteral("form_app_setting"));
}

} // namespace
