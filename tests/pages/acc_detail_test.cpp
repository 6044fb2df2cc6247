#include "accrel_fixture.h"
#include "pages/accounts/form_acc_all.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/accounts/form_acc_top.h"
#include "pages/common/boxes/taskbox.h"
#include "pages/common/linklabel.h"
#include "pages/common/listform.h"
#include "pages/common/tagpicker.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <new>
#include <stdexcept>

namespace {

using namespace accrel_test;

class AccDetailPageTest : public AccountPagesTest {
protected:
    form_acc_detail& detail() { return *form<form_acc_detail>(FormId::form_acc_detail); }
    form_acc_related& related() { return *form<form_acc_related>(FormId::form_acc_related); }
    // The detail page for a condition, as the list's double click or a link shows it.
    form_acc_detail& page11(const QString& condition, int recordId = 0) {
        G_VIEW(view_mode::Record, 11, condition, recordId, TodayDate(), 0, 0, QString());
        return detail();
    }
    static void click(int link, form_acc_detail& f) {
        Q_EMIT f.pagingLinks[std::size_t(link)]->clicked();
    }
    enum { First, Previous, Next, End };
    static void key(QWidget* w, int k, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QCoreApplication::sendEvent(w, &e);
    }
    static void focus(QWidget* w, QEvent::Type type) {
        QFocusEvent e(type);
        QCoreApplication::sendEvent(w, &e);
    }
};

TEST_F(AccDetailPageTest, PagesThroughTheListWithItsPosition) {
    form_acc_detail& f = page11(QStringLiteral(" WHERE acc_e_email = ") + sql::quote(kAnna));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 1/3"));
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("安顺科技"));
    EXPECT_TRUE(f.pagingLinks[Next]->isVisibleTo(&f));
    EXPECT_EQ(g_AccRowFollow, 1);

    struct Step {
        int link;
        const char* index;
        const char* name;
    };
    const Step steps[] = {
        {Previous, "No. 1/3", "安顺科技"}, // on the first row: the same account again
        {Next, "No. 2/3", "北辰贸易"},     {End, "No. 3/3", "春华文化"},
        {Next, "No. 3/3", "春华文化"}, // on the last row: the same account again
        {First, "No. 1/3", "安顺科技"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.index);
        click(s.link, f);
        EXPECT_EQ(f.lbl_index->text(), QString::fromUtf8(s.index));
        EXPECT_EQ(f.txt_subject->text(), QString::fromUtf8(s.name));
        EXPECT_EQ(g_CurAccName, QString::fromUtf8(s.name));
        EXPECT_EQ(g_History.c_RecordID, g_CurAccID);
    }
    // The related form follows the row: Anna's account 2 has two schedule items.
    click(Next, f);
    EXPECT_EQ(related().SSTab1->tabText(0), QStringLiteral("日程安排(2)"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccDetailPageTest, AnEmptyListShowsAnEmptyAccountWithoutPaging) {
    form_acc_detail& f = page11(QStringLiteral(" WHERE acc_id = -1"));
    EXPECT_EQ(f.shownId(), 0);
    EXPECT_EQ(f.txt_subject->text(), QString());
    EXPECT_EQ(f.txt_date_create->text(), QStringLiteral("2007-4-11"));
    EXPECT_EQ(f.txt_date_recent->text(), QStringLiteral("2007-4-11 10:00:00"));
    EXPECT_FALSE(f.lbl_index->isVisibleTo(&f));
    for (LinkLabel* link : f.pagingLinks)
        EXPECT_FALSE(link->isVisibleTo(&f));
    EXPECT_FALSE(related().isVisibleTo(&host));
    // With no account, the tag box's focus opens the tag list.
    focus(f.txt_tag, QEvent::FocusIn);
    EXPECT_TRUE(f.Lst_tag->isVisibleTo(&f));
}

TEST_F(AccDetailPageTest, ShowsTheClickedMembersAccountNotAnotherWithTheSameId) {
    // The list's double click on Bob's account 2 leaves it current; the page lists all accounts.
    current(2, kBob);
    form_acc_detail& f = page11(QString(), 2);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("东方机械"));
    EXPECT_EQ(f.shownEmail(), kBob);
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 4/5"));
    EXPECT_EQ(related().SSTab1->tabText(1), QStringLiteral("联系人(1)"));

    current(2, kAnna);
    page11(QString(), 2);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("北辰贸易"));
    // A record id the list does not hold: its first row.
    page11(QString(), 9);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("安顺科技"));
}

// From the account list: a double click on Bob's account 2 shows his account, also after going
// back to the list (which stands on Anna's first account again) and forward.
TEST_F(AccDetailPageTest, TheListsDoubleClickShowsThatMembersAccountBackAndForward) {
    G_VIEW(view_mode::Record, 12, QString(), 0, TodayDate(), 0, 0, QString());
    auto* list = form<listpages::ListForm>(FormId::form_acc_all);
    ASSERT_NE(list, nullptr);
    g_AccRowFollow = 1;
    list->Adodc1->recordset()->setAbsolutePosition(4); // the user clicks Bob's account 2
    ASSERT_EQ(g_CurAccEmail, kBob);
    Q_EMIT list->dg_listall->dblClick();
    form_acc_detail& f = detail();
    EXPECT_EQ(g_PageNo, 11);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("东方机械"));

    g_History.MovePrevious();
    ShowHistoryEntry(view_mode::Show);
    ASSERT_EQ(g_PageNo, 12);
    ASSERT_EQ(g_CurAccEmail, kAnna);
    g_History.MoveNext();
    ShowHistoryEntry(view_mode::Show);
    EXPECT_EQ(g_PageNo, 11);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("东方机械"));
    EXPECT_EQ(f.shownEmail(), kBob);
    EXPECT_TRUE(reportTags().isEmpty());
}

// Member files leave optional columns Null: an account without a recent contact, a schedule
// item without a time of day, closing date or reminder. The page shows them without a report.
TEST_F(AccDetailPageTest, NullsInShownColumnsOpenThePageWithoutAnErrorBox) {
    exec(QStringLiteral("UPDATE accounts SET acc_recent_contact_date = NULL, "
                        "acc_create_date = NULL, acc_private = NULL"));
    exec(QStringLiteral("UPDATE tasks SET tas_time = NULL, tas_outlay = NULL, "
                        "tas_private = NULL, tas_remind = NULL, tas_closed = NULL, "
                        "tas_again = NULL, tas_cycle = NULL, tas_closedate = NULL, "
                        "tas_create_date = NULL, tas_recent_contact_date = NULL, "
                        "tas_last_remind_date = NULL"));
    current(2, kAnna);
    form_acc_detail& f = page11(QString(), 2);
    EXPECT_EQ(reportTags(), QStringList());
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("北辰贸易"));
    // Dates that are not stored show as nothing.
    EXPECT_EQ(f.txt_date_create->text(), QString());
    EXPECT_EQ(f.txt_date_recent->text(), QString());
    boxes::TaskBox* item = related().taskBox();
    EXPECT_EQ(item->txt_sch_subject->text(), QStringLiteral("电话回访"));
    EXPECT_EQ(item->DT_sch_date->date(), QDate(2007, 4, 1));
    EXPECT_EQ(item->cbo_sch_time->currentText(), QString()); // no time of day: empty
    EXPECT_EQ(item->txt_sch_outlay->text(), QStringLiteral("0"));
}

// A report raised while the page is entered waits until the page stands: the list page's forms
// are gone and the detail page's are placed when the box comes up.
TEST_F(AccDetailPageTest, AReportComesUpOverTheLaidOutPage) {
    G_VIEW(view_mode::Record, 12, QString(), 0, TodayDate(), 0, 0, QString());
    auto* list = form<listpages::ListForm>(FormId::form_acc_all);
    ASSERT_FALSE(list->isHidden());
    exec(QStringLiteral("DROP TABLE accounts_tasks")); // the schedule tab cannot be read
    QStringList seen;
    dialogs.onExec = [&](QDialog*) {
        seen << QStringLiteral("list %1, detail %2, related %3")
                    .arg(list->isHidden() ? "hidden" : "shown",
                         detail().isHidden() ? "hidden" : "shown",
                         related().isHidden() ? "hidden" : "shown");
        return int(QDialog::Rejected);
    };
    current(2, kAnna);
    page11(QString(), 2);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& s : seen)
        EXPECT_EQ(s, QStringLiteral("list hidden, detail shown, related shown"));
    EXPECT_EQ(detail().Left(), g_MainL);
    EXPECT_EQ(detail().Top(), g_MainT);
}

// A header click re-orders the list; the current row stays current at its new place, and the
// position follows it, below the list and on the detail page opened from the sorted list.
TEST_F(AccDetailPageTest, ThePositionFollowsTheCurrentRowAfterASort) {
    G_VIEW(view_mode::Record, 12, QString(), 0, TodayDate(), 0, 0, QString());
    auto* list = form<listpages::ListForm>(FormId::form_acc_all);
    ASSERT_NE(list, nullptr);
    form_acc_detail& f = detail();
    ASSERT_TRUE(f.bShown); // below the list
    list->MoveEnd();
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("恒远物流"));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 5/5"));

    const int byId = list->Adodc1->recordset()->fieldIndex(QStringLiteral("acc_id"));
    Q_EMIT list->dg_listall->headClick(byId); // ascending: Bob's account 5 stays last
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 5/5"));
    Q_EMIT list->dg_listall->headClick(byId); // descending: it comes first
    EXPECT_EQ(list->dg_listall->currentRow(), 0);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("恒远物流"));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 1/5"));

    Q_EMIT list->dg_listall->dblClick();
    ASSERT_EQ(g_PageNo, 11);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("恒远物流"));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 1/5"));
    click(Next, f); // the next row as the sorted list showed it
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("春华文化"));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 2/5"));
    EXPECT_TRUE(reportTags().isEmpty());
}

TEST_F(AccDetailPageTest, CommentGoesToTheCurrentAccountReadAfresh) {
    current(2, kBob);
    form_acc_detail& f = page11(QString(), 2);
    related().SSTab1->setCurrentIndex(1); // the related view shows Bob's contact
    EXPECT_FALSE(f.lbl_CheckMemo->isVisibleTo(&f));
    exec(QStringLiteral("UPDATE accounts SET acc_my_comments = 'earlier' WHERE acc_e_email = ?"),
         {kBob});
    dialogs.onExec = [](QDialog* d) {
        d->findChild<QPlainTextEdit*>(QStringLiteral("rtxt_New_Comments"))
            ->setPlainText(QStringLiteral("尽快报价"));
        d->findChild<QPushButton*>(QStringLiteral("cmd_save"))->click(); // "保存"
        return d->result();
    };
    Q_EMIT form<form_acc_top>(FormId::form_acc_top)->lbl_Reply->clicked(); // "批复此记录"
    EXPECT_EQ(dialogs.execLog, QList<QString>{QStringLiteral("form_reply")});
    const QString expected = QStringLiteral("2007-4-11\r\n尽快报价\r\n\r\nearlier");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE acc_my_comments = ?"),
                    {expected}),
              1);
    EXPECT_EQ(conn->scalar(QStringLiteral("SELECT acc_my_comments FROM accounts "
                                          "WHERE acc_id = 2 AND acc_e_email = ?"),
                           {kBob})
                  .str(),
              expected);
    EXPECT_EQ(f.accObj.MyComments, expected);
    EXPECT_TRUE(f.lbl_CheckMemo->isVisibleTo(&f));
    EXPECT_TRUE(f.commentIcon->isVisibleTo(&f));
    dialogs.onExec = nullptr;
    Q_EMIT f.lbl_CheckMemo->clicked();
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts[0].contains(QStringLiteral("尽快报价")));

    // Stored for another account than the one shown: the form keeps its own comments.
    f.CommentsStored(2, kAnna, QStringLiteral("x"));
    EXPECT_EQ(f.accObj.MyComments, expected);
}

TEST_F(AccDetailPageTest, CaptionsCombosAndTypedCharacters) {
    exec(QStringLiteral("DELETE FROM fields WHERE fie_type = 2 AND fie_name = 'acc_fax'"));
    InitColObj();
    form_acc_detail& f = page11(QString());
    EXPECT_EQ(f.lbl_fax->text(), QStringLiteral("无："));
    EXPECT_TRUE(f.lbl_account->text().endsWith(QStringLiteral("：")));
    EXPECT_NE(f.lbl_account->text(), QStringLiteral("无："));

    const QString sixty(60, u'长');
    f.cbo_type->setEditText(sixty);
    focus(f.cbo_type, QEvent::FocusOut);
    EXPECT_EQ(f.cbo_type->currentText(), sixty.left(50));

    f.txt_subject->clear();
    for (const QString& c : {QStringLiteral("A"), QStringLiteral("["), QStringLiteral("'"),
                             QStringLiteral("]"), QStringLiteral("B")})
        key(f.txt_subject, c.at(0).unicode(), c);
    EXPECT_EQ(f.txt_subject->text(), QStringLiteral("AB"));
}

// The boxes' limits count characters, also those of two UTF-16 units, and cut between them.
TEST_F(AccDetailPageTest, LimitsCountCharacters) {
    form_acc_detail& f = page11(QString());
    const QString emoji = QStringLiteral("😀");
    struct Case {
        QLineEdit* box;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {f.txt_subject, emoji.repeated(50), emoji.repeated(50)},
        {f.txt_subject, QString(49, u'长') + emoji + emoji, QString(49, u'长') + emoji},
        {f.txt_zipcode, QStringLiteral("10008") + emoji.repeated(6),
         QStringLiteral("10008") + emoji.repeated(5)},
        {f.txt_zipcode, QStringLiteral("12345678😀🇨🇳"), QStringLiteral("12345678😀🇨🇳")},
        {f.txt_zipcode, QStringLiteral("12345678😀🇨🇳🇨🇳"), QStringLiteral("12345678😀🇨🇳")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString());
        c.box->setText(c.text);
        EXPECT_EQ(c.box->text(), c.shown);
    }

    // A pick-list box's text is cut to 50 characters when left.
    const QPair<QString, QString> typed[] = {
        {emoji.repeated(60), emoji.repeated(50)},
        {QString(49, u'长') + emoji + emoji, QString(49, u'长') + emoji},
        {QString(47, u'a') + QStringLiteral("😀🇨🇳b"), QString(47, u'a') + QStringLiteral("😀🇨🇳b")},
    };
    for (const auto& [text, kept] : typed) {
        f.cbo_type->setEditText(text);
        focus(f.cbo_type, QEvent::FocusOut);
        EXPECT_EQ(f.cbo_type->currentText(), kept);
    }
}

TEST_F(AccDetailPageTest, WebAndMapSearches) {
    g_SearchUrl = QStringLiteral("https://www.baidu.com/s?wd=");
    g_MapUrl = QStringLiteral("map.baidu.com/search/");
    form_acc_detail& f = page11(QString());
    f.txt_subject->setText(QStringLiteral(" 北辰&贸易 "));
    f.txt_address->setText(QStringLiteral("长安街 1号"));
    Q_EMIT f.Img_Search_Account->clicked();
    Q_EMIT f.Img_Search_Address->clicked();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[0].toString(QUrl::FullyEncoded),
              QStringLiteral("https://www.baidu.com/s?wd=%E5%8C%97%E8%BE%B0%26%E8%B4%B8%E6%98%93"));
    EXPECT_EQ(
        opener.opened[1].toString(QUrl::FullyEncoded),
        QStringLiteral("http://map.baidu.com/search/%E9%95%BF%E5%AE%89%E8%A1%97%201%E5%8F%B7"));
}

// The tag text "a,b" with the options a, b and c ticks a and b; ticking c gives "a,b,c".
TEST(TagPickerRules, TicksAndText) {
    const QStringList items{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    EXPECT_EQ(TagTicks(items, QStringLiteral("a,b")), (QList<bool>{true, true, false}));
    EXPECT_EQ(TagTicks(items, QStringLiteral("a, b")), (QList<bool>{true, false, false}));
    EXPECT_EQ(TagTicks({QStringLiteral("A"), QStringLiteral("a")}, QStringLiteral("a")),
              (QList<bool>{false, true}));
    EXPECT_EQ(TagText(items, {true, true, true}), QStringLiteral("a,b,c"));
    EXPECT_EQ(TagText(items, {false, false, false}), QString());
    EXPECT_EQ(NextTagRow(0, 3, true), 2);
    EXPECT_EQ(NextTagRow(2, 3, false), 0);
    EXPECT_EQ(NextTagRow(-1, 3, true), 2);
    EXPECT_EQ(NextTagRow(-1, 3, false), 0);
    EXPECT_EQ(NextTagRow(1, 3, true), 0);
}

TEST_F(AccDetailPageTest, TagPickerBuildsTheTextFromTheTicks) {
    exec(QStringLiteral("DELETE FROM options WHERE opt_object = 'acc' AND opt_name = 'tag'"));
    exec(QStringLiteral("INSERT INTO options (opt_object, opt_name, opt_description) "
                        "VALUES ('acc','tag','a'), ('acc','tag','b'), ('acc','tag','c')"));
    exec(QStringLiteral("UPDATE accounts SET acc_tag = 'a,b'"));
    form_acc_detail& f = page11(QString());
    TagPicker& tags = *f.tagPicker();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.txt_tag, &press);
    ASSERT_TRUE(f.Lst_tag->isVisibleTo(&f));
    ASSERT_EQ(f.Lst_tag->count(), 3);
    EXPECT_EQ(f.Lst_tag->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.Lst_tag->item(2)->checkState(), Qt::Unchecked);

    key(f.txt_tag, Qt::Key_Up); // no item selected: the last
    EXPECT_EQ(f.Lst_tag->currentRow(), 2);
    key(f.txt_tag, Qt::Key_Space, QStringLiteral(" "));
    EXPECT_EQ(f.txt_tag->text(), QStringLiteral("a,b,c"));
    key(f.txt_tag, Qt::Key_Down); // from the last: the first
    key(f.txt_tag, Qt::Key_Return, QStringLiteral("\r"));
    EXPECT_EQ(f.txt_tag->text(), QStringLiteral("b,c"));
    key(f.txt_tag, Qt::Key_X, QStringLiteral("x")); // typing changes nothing
    EXPECT_EQ(f.txt_tag->text(), QStringLiteral("b,c"));
    EXPECT_EQ(tags.bTagClkFlag, 1);
    key(f.txt_tag, Qt::Key_Escape);
    EXPECT_FALSE(f.Lst_tag->isVisibleTo(&f));

    // Nothing was stored; the next account shown replaces the text.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE acc_tag = 'b,c'")), 0);
    Q_EMIT f.pagingLinks[Next]->clicked();
    EXPECT_EQ(f.txt_tag->text(), QStringLiteral("a,b"));
}

// The account list with a move that fails with an error that is not a data error.
class FailingList : public form_acc_all {
public:
    using form_acc_all::form_acc_all;
    void MoveNext() override { throw std::invalid_argument("坏的参数"); }
};

// An error of any kind raised in a handler of the detail form or of its tag picker is reported
// with the handler's tag, and the handler returns to the event loop.
TEST_F(AccDetailPageTest, ErrorsOfEveryKindInTheFormsHandlersAreReported) {
    pageForms().add<FormId::form_acc_all, FailingList>();
    form_acc_detail& f = page11(QStringLiteral(" WHERE acc_e_email = ") + sql::quote(kAnna));
    ASSERT_TRUE(reportTags().isEmpty());

    click(Next, f);
    EXPECT_EQ(reportTags(), QStringList{QStringLiteral("Account Detail  Err_lbl_MoveNext_Click")});
    ASSERT_FALSE(dialogs.helpTexts.isEmpty());
    EXPECT_TRUE(dialogs.helpTexts.last().contains(QStringLiteral("坏的参数")));
    EXPECT_EQ(f.lbl_index->text(), QStringLiteral("No. 1/3")); // the page stays as it was

    SetOptionEditor(
        [](QWidget*, const QString&, const QString&, const QString&) { throw std::bad_alloc(); });
    f.tagPicker()->editOptions();
    SetOptionEditor({});
    EXPECT_EQ(reportTags(), (QStringList{QStringLiteral("Account Detail  Err_lbl_MoveNext_Click"),
                                         QStringLiteral("Account Detail  Err_Img_tag_Click")}));
}

} // namespace
