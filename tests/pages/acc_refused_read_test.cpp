// The account pages when the team database can no longer be read: the file removed, or a backup
// copied over it while the program holds it open. Whatever the user does next, the list, its
// position and the detail form keep what they showed, and the one error says why.
#include "pages_fixture.h"

#include "pages/accounts/form_acc_all.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/common/linklabel.h"
#include "platform/grid/datagrid.h"
#include "support/outsidecopy.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <iterator>
#include <sqlite3.h>
#include <tuple>

namespace {

enum class Loss { Removed, CopiedOver };

class AccountRefusedReadTest : public AccountPagesTest {
public:
    using PageTest::show;
    form_acc_all& list() { return formOf<form_acc_all>(FormId::form_acc_all); }
    form_acc_detail& detail() { return formOf<form_acc_detail>(FormId::form_acc_detail); }
    QStringList listed() { return listedRows(*list().Adodc1, Kind::Account); }
    int rowOf(const QString& email, int id) {
        return int(listed().indexOf(email + u'/' + QString::number(id)));
    }

    // Makes row `row` of the list current as a click on it does.
    void clickRow(int row) {
        g_AccRowFollow = 1;
        DataGrid& grid = *list().dg_listall;
        grid.setCurrentIndex(grid.model()->index(row, 2));
    }

    // What the page shows: the rows, the current row, the position and the record's boxes.
    QStringList onScreen() {
        const form_acc_detail& d = detail();
        return {listed().join(u','),
                QString::number(list().dg_listall->currentRow()),
                QString::number(list().GetIndex()),
                QString::number(g_CurAccID) + u'/' + g_CurAccEmail,
                d.lbl_index->text(),
                d.txt_subject->text(),
                d.txt_tel->text(),
                d.txt_date_create->text(),
                d.txt_date_recent->text()};
    }

    void lose(Loss loss, const QString& backup) {
        if (loss == Loss::Removed) {
            ASSERT_TRUE(QFile::remove(db.path()));
            return;
        }
        // A backup taken earlier: its content differs from the file's (a file copied over with
        // its own bytes is no other file).
        sqlite3* older = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(backup).constData(), &older), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(older, "PRAGMA user_version = 7", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(older);
        waitForNextFileTime(db.path());
        ASSERT_TRUE(copyInPlace(backup, db.path()));
    }
};

struct Case {
    const char* action;
    int page; // the list page 12 with the detail below it, or the detail page 11
    std::function<void(AccountRefusedReadTest&)> act;
};

const Case kCases[] = {
    {"MarkEveryRow", 12, [](AccountRefusedReadTest& t) { t.list().SelectClicked(0); }}, // 全部
    {"EnterTheListAgain", 12, [](AccountRefusedReadTest& t) { t.show(12); }},
    {"ClickAnotherRow", 12, [](AccountRefusedReadTest& t) { t.clickRow(t.rowOf(kAnna, 1)); }},
    {"NextRecord", 11,
     [](AccountRefusedReadTest& t) { Q_EMIT t.detail().pagingLinks[2]->clicked(); }},
    {"EnterTheDetailPageAgain", 11, [](AccountRefusedReadTest& t) { t.show(11); }},
};

class RefusedReadTest : public AccountRefusedReadTest,
                        public ::testing::WithParamInterface<std::tuple<Loss, int>> {};

TEST_P(RefusedReadTest, ThePageKeepsWhatItShowed) {
    const auto [loss, index] = GetParam();
    const Case& c = kCases[index];
    const QString backup = db.path() + QStringLiteral(".backup");
    ASSERT_TRUE(QFile::copy(db.path(), backup));
    show(c.page);
    clickRow(rowOf(kBob, 1));
    ASSERT_EQ(detail().txt_subject->text(), QStringLiteral("O'Neil Ltd"));
    ASSERT_EQ(detail().lbl_index->text(), QStringLiteral("No. %1/5").arg(rowOf(kBob, 1) + 1));
    const QStringList before = onScreen();
    dialogs.helpTexts.clear();

    lose(loss, backup);
    runAsUserAction([&] { c.act(*this); });

    EXPECT_EQ(onScreen(), before) << dialogs.helpTexts.join(u'\n').toStdString();
    EXPECT_EQ(dialogs.helpTexts.size(), 1) << dialogs.helpTexts.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachAction, RefusedReadTest,
                         ::testing::Combine(::testing::Values(Loss::Removed, Loss::CopiedOver),
                                            ::testing::Range(0, int(std::size(kCases)))),
                         [](const ::testing::TestParamInfo<std::tuple<Loss, int>>& info) {
                             return std::string(kCases[std::get<1>(info.param)].action) +
                                    (std::get<0>(info.param) == Loss::Removed
                                         ? "_FileRemoved"
                                         : "_BackupCopiedOver");
                         });

} // namespace
