// The account list: binding, the current record and the lower area, navigation for the detail
// page, row marks, the follow star and the grid's events.
#include "pages_fixture.h"

#include "pages/common/lowerarea.h"
#include "platform/grid/cellcheckbox.h"
#include "platform/grid/datagrid.h"
#include "support/ordinaryuser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <cstdio>

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stand-ins for the detail and related forms, recording what the list asks of them.
struct LowerLog {
    QStringList calls;
};
LowerLog* g_lowerLog = nullptr;

class FakeDetail : public PageWidget<RecordViewForm>, public listpages::RecordDetailPane {
public:
    explicit FakeDetail(QWidget* parent)
        : PageWidget<RecordViewForm>(parent, FormId::form_acc_detail, 12600, 4000) {}
    void View(const QString&, int, const QDateTime&, int) override {}
    bool ShowRecord(qint32 id, const QString& email) override {
        g_lowerLog->calls << QStringLiteral("detail %1 %2").arg(id).arg(email);
        return true;
    }
};

class FakeRelated : public PageWidget<PageForm>, public listpages::RelatedRecordsPane {
public:
    explicit FakeRelated(QWidget* parent)
        : PageWidget<PageForm>(parent, FormId::form_acc_related, 12600, 4000) {}
    void ShowRelated() override {
        g_lowerLog->calls << QStringLiteral("related %1 %2").arg(g_CurAccID).arg(g_CurAccEmail);
    }
};

class AccountListTest : public AccountPagesTest {
protected:
    AccountListTest() {
        g_lowerLog = &log;
        pageForms().add<FormId::form_acc_detail, FakeDetail>();
        pageForms().add<FormId::form_acc_related, FakeRelated>();
    }
    ~AccountListTest() override { g_lowerLog = nullptr; }

    bool shown(FormId id) {
        auto* w = dynamic_cast<QWidget*>(pageForms().existing(id));
        return w && !w->isHidden();
    }
    qint64 flagged(const char* column) {
        return count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE %1 <> 0")
                         .arg(QLatin1String(column)));
    }
    bool flagOf(const char* column, const QString& email, int id) {
        return conn
            ->scalar(QStringLiteral("SELECT %1 FROM accounts WHERE acc_e_email = ? AND acc_id = ?")
                         .arg(QLatin1String(column)),
                     {email, id})
            .toBool();
    }

    LowerLog log;
};

} // namespace

TEST_F(AccountListTest, ViewBindsTheListAndShowsItsFirstRowBelow) {
    exec(QStringLiteral("UPDATE accounts SET acc_check = 1")); // marks left from before
    progress.steps.clear();
    show(12);
    EXPECT_EQ(listed().size(), 5);
    EXPECT_EQ(flagged("acc_check"), 0);
    EXPECT_EQ(g_CurAccID, 1);
    EXPECT_EQ(g_CurAccEmail, kAnna);
    EXPECT_EQ(g_CurAccName, QStringLiteral("北京华联"));
    EXPECT_EQ(g_History.c_RecordID, 1);
    EXPECT_EQ(log.calls, QStringList({QStringLiteral("detail 1 anna@team.example")}));
    EXPECT_TRUE(shown(FormId::form_acc_detail));
    EXPECT_FALSE(shown(FormId::form_acc_related));
    EXPECT_FALSE(list().lbl_detail->isHidden());
    EXPECT_TRUE(list().txt_current->isHidden());
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("关注此记录"));
    for (const auto& step : {std::pair{10, 3}, {10, 6}, {10, 9}, {10, 10}})
        EXPECT_TRUE(progress.steps.contains(step));
    // Page 12 lays the grid over the whole width.
    EXPECT_EQ(list().dg_listall->x(), 16);
    EXPECT_EQ(list().dg_listall->width(), 797);
    show(13);
    EXPECT_EQ(list().dg_listall->x(), 295);
    EXPECT_FALSE(list().lv_listall->isHidden());

    // The related form instead, and a lower-area choice outside 0 and 1 counts as 0.
    log.calls.clear();
    list().RelatedLinkClicked();
    EXPECT_EQ(g_RelatedPage, 1);
    EXPECT_EQ(g_History.c_RelatedPage, 1);
    EXPECT_TRUE(shown(FormId::form_acc_related));
    EXPECT_FALSE(shown(FormId::form_acc_detail));
    EXPECT_EQ(list().txt_current->text(), QStringLiteral("北京华联"));
    list().View(12, QString(), 0, TodayDate(), -1, 0, QString());
    EXPECT_EQ(g_RelatedPage, 0);
    EXPECT_TRUE(shown(FormId::form_acc_detail));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountListTest, AnEmptyListClearsTheCurrentRecordAndHidesTheLowerArea) {
    show(12);
    g_RelatedPage = 1;
    show(12, QStringLiteral(" WHERE acc_id = -1"));
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(g_CurAccID, 0);
    EXPECT_TRUE(g_CurAccName.isEmpty());
    EXPECT_EQ(g_History.c_RecordID, 0);
    EXPECT_FALSE(shown(FormId::form_acc_detail));
    EXPECT_TRUE(list().lbl_detail->isHidden());
    EXPECT_EQ(list().GetIndex(), 0);
    EXPECT_EQ(list().GetListCount(), 0);
    list().MoveNext();
    list().MoveFirst();
    EXPECT_EQ(g_AccRowFollow, 0);
    // Nothing to store; the star link still turns.
    list().Edit_Star(-1);
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("不关注此记录"));
    EXPECT_EQ(flagged("acc_my_check"), 0);
    // A double click opens the detail page without an account and without a history entry.
    const int entries = g_History.ListCount;
    Q_EMIT list().dg_listall->dblClick();
    EXPECT_EQ(g_PageNo, 11);
    EXPECT_EQ(g_History.ListCount, entries);
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountListTest, NavigationFindsRowsByIdAndEmail) {
    show(12);
    list().ListRefresh(QString());
    EXPECT_EQ(g_AccRowFollow, 0);
    // Anna's and bob's first accounts share id 1.
    EXPECT_EQ(list().ListFind(1, kBob), 1);
    EXPECT_EQ(list().GetIndex(), 4);
    EXPECT_EQ(list().ListFind(0, kAnna), 0);
    EXPECT_EQ(list().GetIndex(), 4);
    EXPECT_EQ(list().ListFind(1, QString()), 1); // any member's, from the current row on
    EXPECT_EQ(list().GetIndex(), 4);
    EXPECT_EQ(list().ListFind(99, kAnna), 1); // not there: the first row
    EXPECT_EQ(list().GetIndex(), 1);
    EXPECT_EQ(g_AccRowFollow, 0);

    // Moves arm the row follow and show each new row.
    list().MoveNext();
    EXPECT_EQ(g_AccRowFollow, 1);
    EXPECT_EQ(g_CurAccID, 2);
    EXPECT_EQ(g_History.c_RecordID, 2);
    list().MoveEnd();
    EXPECT_EQ(g_CurAccEmail, kBob);
    EXPECT_EQ(g_CurAccID, 2);
    list().MoveNext(); // past the last row: it stays shown
    EXPECT_EQ(list().GetIndex(), 5);
    EXPECT_EQ(g_CurAccID, 2);
    list().MoveFirst();
    list().MovePrevious();
    EXPECT_EQ(list().GetIndex(), 1);
    EXPECT_EQ(g_CurAccEmail, kAnna);

    // A double click opens the detail page on the current account under the list's condition.
    show(13);
    list().StatRowClicked(2); // 重要
    Q_EMIT list().dg_listall->dblClick();
    EXPECT_EQ(g_History.c_PageNo, 11);
    EXPECT_EQ(g_History.c_RecordID, 1);
    EXPECT_EQ(g_History.c_StrCondition, QStringLiteral(" WHERE ") + list().statRows()[2].condition);
    list().Close_Adodc();
    list().Close_Adodc();
    EXPECT_FALSE(list().Adodc1->recordset()->isOpen());
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountListTest, HeaderClicksAlternateTheSortDirection) {
    show(12);
    DataGrid& grid = *list().dg_listall;
    const auto& rs = list().Adodc1->recordset();
    Q_EMIT grid.headClick(4); // acc_name
    EXPECT_EQ(rs->sort(), QStringLiteral("acc_name ASC"));
    Q_EMIT grid.headClick(5); // acc_type
    EXPECT_EQ(rs->sort(), QStringLiteral("acc_type DESC"));
    Q_EMIT grid.headClick(5);
    EXPECT_EQ(rs->sort(), QStringLiteral("acc_type ASC"));
}

TEST_F(AccountListTest, SelectLinksMarkTheRowsOnScreenAndKeepTheCurrentRow) {
    show(12);
    top().Home_Page_Search(QStringLiteral("北京")); // anna/1 and bob/2
    list().MoveNext();
    ASSERT_EQ(g_CurAccEmail, kBob);
    list().SelectClicked(0);
    EXPECT_EQ(flagged("acc_check"), 2);
    EXPECT_TRUE(flagOf("acc_check", kBob, 2));
    EXPECT_TRUE(flagOf("acc_check", kAnna, 1));
    EXPECT_EQ(g_AccRowFollow, 0);
    EXPECT_EQ(list().GetIndex(), 2); // still bob's
    EXPECT_EQ(list().dg_listall->model()->index(1, 1).data().toString(), QStringLiteral("√"));

    list().SelectClicked(2);
    EXPECT_EQ(flagged("acc_check"), 0);
    list().SelectClicked(0);
    // A mark on an account that is not listed is not the list's.
    exec(QStringLiteral("UPDATE accounts SET acc_check = 1 WHERE acc_e_email = ? AND acc_id = 2"),
         {kAnna});

    list().OperationChosen(listpages::StarMarked);
    EXPECT_EQ(flagged("acc_my_check"), 2);
    EXPECT_FALSE(flagOf("acc_my_check", kAnna, 2));
    EXPECT_EQ(list().GetIndex(), 2);
    EXPECT_EQ(list().dg_listall->model()->index(0, 2).data().toString(), QStringLiteral("*"));
    EXPECT_EQ(list().Cbo_Operation->currentIndex(), -1); // the prompt again

    list().OperationChosen(listpages::UnstarMarked);
    EXPECT_EQ(flagged("acc_my_check"), 0);

    // Nothing marked on screen: every item, the separator too, only says so.
    list().SelectClicked(1);
    for (int item : {listpages::StarMarked, listpages::OperationSeparator, listpages::ExportCsv}) {
        dialogs.messages.clear();
        list().OperationChosen(item);
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0].text, listpages::kNothingMarked);
    }
    // With marks, the separator does nothing.
    list().SelectClicked(0);
    dialogs.messages.clear();
    list().OperationChosen(listpages::OperationSeparator);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccountListTest, TheRowCheckBoxStoresTheMarkOfTheCurrentRow) {
    list().ShowForm();
    show(12);
    DataGrid& grid = *list().dg_listall;
    g_AccRowFollow = 1;
    grid.setCurrentIndex(grid.model()->index(1, 1));
    ASSERT_FALSE(list().chk_select->isHidden());
    EXPECT_FALSE(list().chk_select->isChecked());
    list().chk_select->click();
    EXPECT_TRUE(flagOf("acc_check", kAnna, 2));
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QStringLiteral("√"));
    grid.setCurrentIndex(grid.model()->index(1, 4));
    EXPECT_TRUE(list().chk_select->isHidden());

    // After a bind the flag is 0: no check box until the grid is touched.
    show(12);
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_TRUE(list().chk_select->isHidden());
}

TEST_F(AccountListTest, TheStarLinkStoresTheStarAndAFailureIsReported) {
    show(12);
    top().ShowForm();
    top().StarClicked();
    EXPECT_TRUE(flagOf("acc_my_check", kAnna, 1));
    EXPECT_FALSE(flagOf("acc_my_check", kBob, 1));
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("不关注此记录"));
    top().StarClicked();
    EXPECT_FALSE(flagOf("acc_my_check", kAnna, 1));
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("关注此记录"));

    exec(QStringLiteral("CREATE TRIGGER no_star BEFORE UPDATE OF acc_my_check ON accounts "
                        "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    top().StarClicked();
    EXPECT_EQ(reportTags(), QStringList({QStringLiteral("Account Err_Edit_Star")}));
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("关注此记录")); // not shown as done
    EXPECT_FALSE(flagOf("acc_my_check", kAnna, 1));
}

// The team database put back from a copy while the list is open: the follow star and a row's
// mark are refused with a message that says to restart the program, neither shows as set, and
// neither file has them.
TEST_F(AccountListTest, AReplacedDatabaseRefusesTheStarAndTheMarkAndSaysToRestart) {
    list().ShowForm();
    show(12);
    top().ShowForm();
    const QString copy = db.path() + QStringLiteral(".copy");
    exec(QStringLiteral("VACUUM INTO ?"), {copy});
    const QByteArray copyBytes = fileBytes(copy);
    ASSERT_EQ(
        std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(db.path()).constData()),
        0);

    top().StarClicked();
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("关注此记录"));
    DataGrid& grid = *list().dg_listall;
    g_AccRowFollow = 1;
    grid.setCurrentIndex(grid.model()->index(1, 1));
    list().chk_select->click();
    EXPECT_FALSE(list().chk_select->isChecked());
    EXPECT_EQ(grid.model()->index(1, 1).data().toString(), QString());
    list().MoveNext(); // leaving the row does not try the mark again

    EXPECT_EQ(reportTags(), QStringList({QStringLiteral("Account Err_Edit_Star"),
                                         QStringLiteral("Account Err_chk_select_Click")}));
    for (const QString& report : dialogs.helpTexts)
        EXPECT_TRUE(report.contains(QStringLiteral("在程序运行时被另一个文件替换了")) &&
                    report.contains(QStringLiteral("重新启动程序")))
            << report.toStdString();
    EXPECT_FALSE(flagOf("acc_my_check", kAnna, 1)); // the file still open
    EXPECT_FALSE(flagOf("acc_check", kAnna, 2));
    EXPECT_EQ(fileBytes(db.path()), copyBytes); // the copy
}

// A team database that the user may not write (checked as an ordinary user: root writes any
// file), as the program opens it at a start: the list shows, the marks stored in the file kept,
// and the follow star and a row's mark are each refused with one message that names the file
// and says what to do, with no follow-on error; neither shows as set.
TEST_F(AccountListTest, AReadOnlyDatabaseShowsTheListAndRefusesEachSaveOnce) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    exec(QStringLiteral("UPDATE accounts SET acc_check = 1 WHERE acc_id = 3")); // left marked
    const QString readOnly = readOnlyCopy();
    ASSERT_FALSE(HasFailure());
    const QByteArray bytes = fileBytes(readOnly);
    g_ConnString = readOnly;

    list().ShowForm();
    show(12);
    top().ShowForm();
    EXPECT_EQ(listed().size(), 5);
    EXPECT_TRUE(dialogs.helpTexts.isEmpty()) << dialogs.helpTexts.join(u'\n').toStdString();

    runAsUserAction([&] { top().StarClicked(); });
    EXPECT_EQ(top().lbl_star->text(), QStringLiteral("关注此记录"));
    DataGrid& grid = *list().dg_listall;
    runAsUserAction([&] {
        g_AccRowFollow = 1;
        grid.setCurrentIndex(grid.model()->index(1, 1));
        list().chk_select->click();
    });
    EXPECT_FALSE(list().chk_select->isChecked());
    runAsUserAction([&] { list().MoveNext(); }); // leaving the row does not try the mark again

    EXPECT_EQ(reportTags(), QStringList({QStringLiteral("Account Err_Edit_Star"),
                                         QStringLiteral("Account Err_chk_select_Click")}));
    for (const QString& report : dialogs.helpTexts)
        EXPECT_TRUE(report.contains(QStringLiteral("团队数据库“%1”是只读的").arg(readOnly)) &&
                    report.contains(QStringLiteral("然后重新启动程序")))
            << report.toStdString();
    EXPECT_EQ(fileBytes(readOnly), bytes);
}

TEST_F(AccountListTest, TheCommentLinkHandsOverTheCurrentAccountsStoredComments) {
    QList<CommentRequest> requests;
    CommentDialog() = [&](const CommentRequest& r) { requests.append(r); };
    exec(QStringLiteral("UPDATE accounts SET acc_my_comments = acc_e_email WHERE acc_id = 1"));
    show(12);
    list().ListFind(1, kBob);
    list().ShowDetailOrRelated(0);
    // Comments written since the account was shown are the ones handed over.
    exec(QStringLiteral("UPDATE accounts SET acc_my_comments = 'new' WHERE acc_id = 1 AND "
                        "acc_e_email = ?"),
         {kBob});
    top().ReplyClicked();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].ObjType, 2);
    EXPECT_EQ(requests[0].ObjName, QStringLiteral("O'Neil Ltd"));
    EXPECT_EQ(requests[0].Rec_Email, kBob);
    EXPECT_EQ(requests[0].Rec_ID, 1);
    EXPECT_EQ(requests[0].Old_Comments, QStringLiteral("new"));

    show(12, QStringLiteral(" WHERE acc_id = -1"));
    top().ReplyClicked(); // no current account
    EXPECT_EQ(requests.size(), 1);
    CommentDialog() = nullptr;
}

TEST_F(AccountListTest, TopBarPromptAndSearchBox) {
    top().ShowForm();
    EXPECT_EQ(top().lbl_promption->text(), QStringLiteral("全部工作人员"));
    g_SelectScope = 1;
    g_SelectName = QStringLiteral("欧布莱恩 - 销售");
    top().InitInterface();
    EXPECT_EQ(top().lbl_promption->text(), g_SelectName);
    g_SelectScope = 2;
    top().InitInterface();
    EXPECT_TRUE(top().lbl_promption->text().isEmpty());
    g_SelectScope = 0;

    top().Home_Page_Search(QStringLiteral("O'Neil"));
    EXPECT_EQ(listed(), QStringList({kBob + "/1"}));
    top().Home_Page_Search(QStringLiteral("O'Neil"));
    top().Home_Page_Search(QStringLiteral("  "));
    EXPECT_EQ(top().cbo_search->count(), 2);         // each text once, the blank one too
    EXPECT_EQ(listed(), QStringList({kBob + "/1"})); // a blank text searches nothing
}
