/*
 * Tests the editor for one option list, a set of rows of the options table picked by object and
 * name. The fixture seeds known rows, open() fills in the form's parameters and calls Load(), and
 * the tests then press the form's buttons and read the table back with listTexts(). The fake
 * dialogs collect the messages the form shows, so a refusal is seen as one more message beside an
 * unchanged table. The last test reaches the same editor through a TagPicker, whose list widget
 * must then show the new entry.
 */
#include "tools/settings/form_option.h"

#include "core/global.h"
#include "core/pageregistry.h"
#include "pages/common/tagpicker.h"
#include "platform/db/connection.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "support/fakes.h"
#include "support/qt_printers.h"
#include "tools/registertools.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Queries the table itself, not the form's recordset, so the tests compare what was stored.
QStringList listTexts(const QString& object, const QString& name) {
    const auto rs = Connection::open(g_ConnString)
                        ->query(QStringLiteral("SELECT opt_description FROM options WHERE "
                                               "opt_object = ? AND opt_name = ? "
                                               "ORDER BY opt_description"),
                                {object, name});
    QStringList texts;
    // The record count is tested before eof(), so an empty result ends the loop at once and yields
    // no texts.
    for (rs->moveFirst(); rs->recordCount() > 0 && !rs->eof(); rs->moveNext())
        texts << rs->field(0).str();
    return texts;
}

class OptionEditor : public ::testing::Test {
protected:
    // The members are built before this body runs, so the form already exists here; it gets to see
    // these rows when open() calls Load().
    OptionEditor() {
        auto conn = Connection::open(g_ConnString);
        // Clears both lists first, so that the counts in the tests are exact: three rows for acc,
        // one for con.
        conn->execute(QStringLiteral("DELETE FROM options WHERE opt_object IN ('acc', 'con') "
                                     "AND opt_name = 'tag'"));
        for (const char* tag : {"重点", "普通", "它's"})
            conn->execute(QStringLiteral("INSERT INTO options (opt_description, opt_object, "
                                         "opt_name) VALUES (?, 'acc', 'tag')"),
                          {QString::fromUtf8(tag)});
        // The same text under another object: work on the acc list must leave this row alone.
        conn->execute(QStringLiteral("INSERT INTO options (opt_description, opt_object, "
                                     "opt_name) VALUES ('重点', 'con', 'tag')"));
    }
    // The four values are set before Load(), which works from them; 客户 and 标签 give the title
    // 客户的标签.
    void open(const QString& object = QStringLiteral("acc")) {
        form.pOpt_Object = object;
        form.pOpt_Name = QStringLiteral("tag");
        form.pObject = QStringLiteral("客户");
        form.pName = QStringLiteral("标签");
        form.Load();
    }
    // Members are destroyed in reverse order, so the form goes before the fakes and the database.
    TeamDbFixture db;
    FakeDialogs dialogs;
    form_option form;
};

TEST_F(OptionEditor, OpensOnTheListSortedWithAnEmptyNewEntry) {
    open();
    EXPECT_EQ(form.lbl_opt_name->text(), QStringLiteral("客户的标签"));
    EXPECT_EQ(form.lbl_option->text(), QStringLiteral("标签"));
    EXPECT_EQ(form.Adodc1->recordset()->recordCount(), 3);
    EXPECT_TRUE(form.newEntry());
    EXPECT_FALSE(form.following());
    EXPECT_TRUE(form.txt_option->isEnabled());
    EXPECT_TRUE(form.txt_option->text().isEmpty());
    // Column 0 is in the grid but hidden by its zero width; the description is column 1.
    EXPECT_EQ(form.dg_listall->column(0).width(), 0);
    EXPECT_EQ(form.dg_listall->column(1).caption(), QStringLiteral("选项描述"));
}

TEST_F(OptionEditor, AddRenameDelete) {
    open();
    // Blanks at both ends are dropped, the one inside stays.
    form.txt_option->setText(QStringLiteral("  新客户 户 "));
    form.cmd_save->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(listTexts("acc", "tag").contains(QStringLiteral("新客户 户")));
    EXPECT_FALSE(form.newEntry());

    // The saved row is current: a second save renames it.
    form.txt_option->setText(QStringLiteral("老客户"));
    form.cmd_save->click();
    QStringList texts = listTexts("acc", "tag");
    EXPECT_TRUE(texts.contains(QStringLiteral("老客户")));
    EXPECT_FALSE(texts.contains(QStringLiteral("新客户 户")));
    // Three seeded rows plus one added; the rename changed a row and added none.
    EXPECT_EQ(texts.size(), 4);

    form.cmd_delete->click();
    texts = listTexts("acc", "tag");
    EXPECT_FALSE(texts.contains(QStringLiteral("老客户")));
    EXPECT_EQ(texts.size(), 3);
    // After a delete a save adds: it never writes to a row it did not show.
    EXPECT_TRUE(form.newEntry());
    EXPECT_EQ(listTexts("con", "tag"), QStringList{QStringLiteral("重点")});
}

TEST_F(OptionEditor, EmptyAndDuplicateChoicesAreRefused) {
    open();
    form.txt_option->setText(QStringLiteral("   "));
    form.cmd_save->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    form.cmd_add->click();
    // The text is compared without its leading blank, so it still counts as a duplicate.
    form.txt_option->setText(QStringLiteral(" 重点"));
    form.cmd_save->click();
    // Stops here if the message is absent, since messages[1] is read next.
    ASSERT_EQ(dialogs.messages.size(), 2);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("重点")));
    form.cmd_add->click();
    // The apostrophe has to be compared as plain text: the seeded 它's is found and refused.
    form.txt_option->setText(QStringLiteral("它's"));
    form.cmd_save->click();
    EXPECT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(listTexts("acc", "tag").size(), 3);
}

TEST_F(OptionEditor, DeletingTheLastRowDisablesTheBox) {
    // Runs before open(), so Load() finds 普通 alone.
    Connection::open(g_ConnString)
        ->execute(QStringLiteral("DELETE FROM options WHERE opt_object = 'acc' AND "
                                 "opt_name = 'tag' AND opt_description <> '普通'"));
    open();
    form.dg_listall->mouseDown(); // the first touch: editing the current row
    EXPECT_FALSE(form.newEntry());
    EXPECT_EQ(form.txt_option->text(), QStringLiteral("普通"));
    form.cmd_delete->click();
    // With no row left there is nothing to edit; cmd_add starts a new entry and the list can grow
    // again from empty.
    EXPECT_FALSE(form.txt_option->isEnabled());
    EXPECT_TRUE(listTexts("acc", "tag").isEmpty());
    form.cmd_add->click();
    form.txt_option->setText(QStringLiteral("第一个"));
    form.cmd_save->click();
    EXPECT_EQ(listTexts("acc", "tag"), QStringList{QStringLiteral("第一个")});
}

// The detail forms' tag pictures: the editor, then the picker's list refilled from the table.
TEST_F(OptionEditor, TagPickerListFollowsTheEditor) {
    PageForms forms;
    RegisterTools(forms);
    g_AccCaption = QStringLiteral("客户");
    QWidget window;
    // The window owns the three widgets. It is declared before the picker and so outlives it.
    auto* box = new QLineEdit(&window);
    auto* list = new QListWidget(&window);
    auto* icon = new QLabel(&window);
    TagPicker picker(
        box, list, icon, QStringLiteral("acc"), QStringLiteral("tag"),
        QStringLiteral("Account Detail  "), [] { return false; },
        [] { return QStringLiteral("客户的标签"); });
    // Plays the user while the dialog is modal: the steps run inside editOptions(), and the
    // returned value is the dialog's result.
    dialogs.onExec = [](QDialog* dialog) {
        auto* editor = dynamic_cast<form_option*>(dialog);
        if (!editor)
            return int(QDialog::Rejected);
        EXPECT_EQ(editor->lbl_option->text(), QStringLiteral("标签"));
        editor->txt_option->setText(QStringLiteral("年度"));
        editor->cmd_save->click();
        editor->cmd_exit->click();
        return int(QDialog::Accepted);
    };
    // The picker refills its list before returning, so the new text is looked for without another
    // load.
    picker.editOptions();
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    EXPECT_TRUE(items.contains(QStringLiteral("年度")));
    EXPECT_EQ(dialogs.execLog, QList<QString>{QStringLiteral("form_option")});
}

} // namespace
