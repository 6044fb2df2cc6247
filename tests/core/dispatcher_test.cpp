/*
 * Drives the page dispatcher against fake forms and checks which forms it views, moves, shows and
 * hides, and what it leaves in the history and the g_ globals. A test registers fakes, creates
 * them, calls G_VIEW through show() and compares the shared log, which take() empties between
 * steps. The first argument of show() is the mode: 1 adds a history entry, 2 shows a page without
 * recording it, 3 records a copy of the current entry, 4 only places the forms again. Registry,
 * history and globals are program-wide, so the fixture resets them before and after each test.
 */
#include "core/dispatcher.h"
#include "core/mainwindowlogic.h"
#include "core/pagetable.h"
#include "fake_pages.h"
#include "platform/db/comerror.h"
#include "support/fakes.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// Midnight of the day that the fakes print as 2024-5-6 in the expected View lines.
const QDateTime kToday(QDate(2024, 5, 6), QTime(0, 0), Qt::UTC);

class DispatcherTest : public ::testing::Test {
protected:
    DispatcherTest() {
        // The reset replaces g_History and zeroes the pane origins, so it has to come before the
        // two calls that fill them.
        resetPageState();
        ApplyPaneOrigins(ComputePaneOrigins(16265)); // left 500, others 3065; tops 0, 645, 5060
        // Init leaves one entry, page 1. The counts below include it: after a first show in mode
        // 1, ListCount is 2.
        g_History.Init();
    }
    // The fakes keep a pointer to the member log. This body runs before the members are destroyed,
    // so the registry is cleared while the log still exists.
    ~DispatcherTest() override { resetPageState(); }

    // Takes the arguments in the order the tests vary them, which is not the order of G_VIEW, and
    // fixes the date at kToday.
    void show(int mode, int page, const QString& condition = {}, int scope = 0,
              const QString& email = {}, int recordId = 0, int related = 0) {
        G_VIEW(mode, page, condition, recordId, kToday, related, scope, email);
    }
    template <class Form = PageForm> Form* form(FormId id) {
        return dynamic_cast<Form*>(pageForms().existing(id));
    }
    // Registers every form as a fake and creates them, so that the log shows only what the
    // dispatcher does.
    void registerAll() {
        registerAllFakes(log);
        createRegistered();
    }
    // A form hides itself when it is created, which would put Hide lines in the log. They are
    // dropped here, so a test starts with an empty log.
    void createRegistered() {
        for (int i = 0; i < kFormCount; ++i)
            pageForms().form(FormId(i));
        log.take();
    }
    // Reads the flag bShown, not the fake's visibility. The fake's Hide leaves the flag alone, so
    // a false after a page switch means that the dispatcher cleared it.
    bool shown(FormId id) {
        auto* f = pageForms().existing(id);
        return f && f->bShown;
    }

    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC)};
    FakeDialogs dialogs;
    PageLog log;
};

TEST_F(DispatcherTest, ListPageViewsThenPlacesAndShowsItsForms) {
    registerAll();
    show(1, 5, QStringLiteral(" WHERE opp_type='a'"), 1, QStringLiteral("li@team.cn"));

    // The order matters: the View fills the list first, then each form is moved before it is
    // shown, so nothing appears at an old place. The two lower forms are moved to the same spot
    // but not shown, because the list decides which of them appears.
    EXPECT_EQ(log.take(), (QStringList{
                              "form_opp_all.View(5, WHERE opp_type='a',0,2024-5-6,0,1,li@team.cn)",
                              "form_opp_left.Move(500,0)",
                              "form_opp_left.ShowForm",
                              "form_opp_top.Move(3065,0)",
                              "form_opp_top.ShowForm",
                              "form_opp_all.Move(3065,645)",
                              "form_opp_all.ShowForm",
                              "form_opp_detail.Move(3065,5060)",
                              "form_opp_related.Move(3065,5060)",
                          }));
    EXPECT_EQ(g_History.ListCount, 2);
    EXPECT_EQ(g_History.c_PageNo, 5);
    // The history keeps the scope as text while g_SelectScope is a number, so showing an entry
    // again needs a conversion.
    EXPECT_EQ(g_History.c_SelectScope, QStringLiteral("1"));
    EXPECT_EQ(g_PageNo, 5);
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_EQ(g_SelectEmail, QStringLiteral("li@team.cn"));
    // Forms of the page carry their flags, shown or not.
    EXPECT_TRUE(shown(FormId::form_opp_related));
}

// The three shapes of View take different arguments: lists get page, scope and email, mail gets
// the page but no scope, and records get neither. Pages 13, 60 and 41 reuse a list form and are
// told apart by the page number passed to it.
TEST_F(DispatcherTest, EachPageCallsItsViewWithItsArguments) {
    registerAll();
    g_SchFilter = 7;
    struct Case {
        int page;
        const char* view;
    };
    const Case cases[] = {
        {2, "form_opp_detail.View( WHERE c,42,2024-5-6,1)"},
        {13, "form_acc_all.View(13, WHERE c,42,2024-5-6,1,1,li@team.cn)"}, // the scope's statistics
        {21, "form_con_detail.View( WHERE c,42,2024-5-6,1)"},
        {60, "form_con_all.View(60, WHERE c,42,2024-5-6,1,1,li@team.cn)"},
        {31, "form_sch_detail.View( WHERE c,42,2024-5-6,1)"},
        {32, "form_sch_day.View( WHERE c,42,2024-5-6,1)"},
        {33, "form_sch_week.View( WHERE c,42,2024-5-6,1)"},
        {34, "form_sch_month.View( WHERE c,42,2024-5-6,1)"},
        {39, "form_doc_detail.View( WHERE c,42,2024-5-6,1)"},
        {41, "form_doc_all.View(41, WHERE c,42,2024-5-6,1,1,li@team.cn)"}, // the scope's tags
        {43, "form_email.View(43, WHERE c,42,2024-5-6,1)"},
        {1, nullptr},
        {42, nullptr},
        {44, nullptr},
    };
    for (const Case& c : cases) {
        show(2, c.page, QStringLiteral(" WHERE c"), 1, QStringLiteral("li@team.cn"), 42, 1);
        // Moves, shows and hides also land in the log and depend on the page shown before, so just
        // the View lines are compared. A page with nullptr must log none.
        const QStringList views = log.take().filter(QStringLiteral(".View("));
        EXPECT_EQ(views, c.view ? QStringList{QString::fromLatin1(c.view)} : QStringList())
            << c.page;
    }
    EXPECT_EQ(g_History.ListCount, 1); // mode 2 records nothing
}

// The callback runs inside View, so it catches the value of g_SchFilter at that moment. Starting
// from 3, page 32 gives 0 there and page 33 still gives 3, though both end with 0.
TEST_F(DispatcherTest, SchedulePagesResetTheFilterAroundTheirView) {
    registerAll();
    int seen = -1;
    log.onView = [&](FormId) { seen = g_SchFilter; };
    g_SchFilter = 3;
    show(1, 32);
    EXPECT_EQ(seen, 0); // before the day list's View
    g_SchFilter = 3;
    show(1, 33);
    EXPECT_EQ(seen, 3); // the week view resets it after
    EXPECT_EQ(g_SchFilter, 0);
    g_SchFilter = 3;
    show(4, 32);
    EXPECT_EQ(g_SchFilter, 3); // no View, no reset
}

// Pages 3 and 2 share the top bar and the left pane, so going from one to the other hides just the
// list. A form used by both pages must not be hidden and shown again.
TEST_F(DispatcherTest, PageSwitchHidesOnlyTheFormsOfTheOldPage) {
    registerAll();
    show(1, 3);
    log.take();
    show(1, 2); // opportunity detail: top bar and left pane stay
    const QStringList hidden = log.take().filter(QStringLiteral(".Hide"));
    EXPECT_EQ(hidden, QStringList{"form_opp_all.Hide"});

    // The account list shows its related form itself; leaving for documents hides it too.
    log.onView = [](FormId id) {
        // The callback also runs for the View of other pages, hence the test on the id.
        if (id == FormId::form_acc_all)
            pageForms().form(FormId::form_acc_related)->ShowForm();
    };
    show(1, 12);
    log.take();
    show(1, 40);
    // Sorted because the order of hiding is not part of what is checked.
    QStringList accHidden = log.take().filter(QStringLiteral(".Hide"));
    accHidden.sort();
    // The detail form belonged to the list page too, so it carries a flag and is hidden again.
    EXPECT_EQ(accHidden,
              (QStringList{"form_acc_all.Hide", "form_acc_detail.Hide", "form_acc_left.Hide",
                           "form_acc_related.Hide", "form_acc_top.Hide"}));
    for (FormId id : {FormId::form_acc_all, FormId::form_acc_related, FormId::form_opp_top})
        EXPECT_FALSE(shown(id)) << FormName(id).toStdString();
    EXPECT_TRUE(shown(FormId::form_doc_all));
}

TEST_F(DispatcherTest, RelayoutMovesAndShowsWithoutView) {
    registerAll();
    show(1, 3);
    log.take();
    // With 15000 instead of 16265 the left pane goes from 500 to 0, the others from 3065 to 2565,
    // the list's top from 645 to 795 and the lower top from 5060 to 5210.
    ApplyPaneOrigins(ComputePaneOrigins(15000));
    show(4, 3);
    EXPECT_EQ(log.take(), (QStringList{
                              "form_opp_left.Move(0,0)",
                              "form_opp_left.ShowForm",
                              "form_opp_top.Move(2565,0)",
                              "form_opp_top.ShowForm",
                              "form_opp_all.Move(2565,795)",
                              "form_opp_all.ShowForm",
                              "form_opp_detail.Move(2565,5210)",
                              "form_opp_related.Move(2565,5210)",
                          }));
    // Still the first entry and page 3: mode 4 adds nothing to the history.
    EXPECT_EQ(g_History.ListCount, 2);

    // The document list places its lower forms itself: a relayout leaves them where they are.
    show(1, 40);
    // An odd position set by hand. The log is emptied after it, so a later line naming this form
    // could only come from the relayout.
    pageForms().form(FormId::form_doc_detail)->Move(111, 222);
    log.take();
    show(4, 40);
    EXPECT_TRUE(log.take().filter(QStringLiteral("form_doc_detail")).isEmpty());
}

// Number 19 has no page, yet it reaches the history and the globals. The forms of page 3 stay on
// screen with their flags, since there is nothing to switch to.
TEST_F(DispatcherTest, ANumberWithoutAPageOnlyRecordsIt) {
    registerAll();
    show(1, 3);
    log.take();
    show(1, 19, QStringLiteral(" WHERE x"), 1, QStringLiteral("a@b"));
    EXPECT_TRUE(log.take().isEmpty());
    EXPECT_EQ(g_History.ListCount, 3);
    EXPECT_EQ(g_PageNo, 19);
    EXPECT_EQ(g_SelectScope, 1);
    EXPECT_TRUE(shown(FormId::form_opp_all));
}

TEST_F(DispatcherTest, APageWhoseFormsAreNotBuiltShowsNothing) {
    registerFakes<FormId::form_opp_top, FormId::form_opp_left, FormId::form_opp_all>(log);
    createRegistered();
    // Page 3 counts as available without its detail and related forms, while page 2 needs the
    // detail form as its main one.
    EXPECT_TRUE(PageAvailable(3));
    EXPECT_FALSE(PageAvailable(2));  // no detail form yet
    EXPECT_FALSE(PageAvailable(12)); // no account forms
    EXPECT_FALSE(PageAvailable(19));

    show(1, 12);
    EXPECT_TRUE(log.take().isEmpty());
    // A list page works with the forms that exist; missing lower forms are skipped.
    show(1, 3);
    EXPECT_EQ(log.take().size(), 7); // View, three moves, three shows
}

TEST_F(DispatcherTest, CopiedEntryLetsBackReturnToThePageOfOrigin) {
    registerAll();
    show(1, 22, QStringLiteral(" WHERE con_type='a'"));
    // Mode 3 stores the current entry again, page 22 with its condition, and not the mail page it
    // opens. Going back from the mail page therefore lands on page 22.
    show(3, 43, QStringLiteral(" WHERE con_id IN (1,2)"));
    EXPECT_EQ(g_History.ListCount, 3);
    EXPECT_EQ(g_History.aPageNo, (QList<int>{1, 22, 22}));
    EXPECT_EQ(g_History.aStrCondition.at(2), QStringLiteral(" WHERE con_type='a'"));
    EXPECT_TRUE(shown(FormId::form_email));
    log.take();

    g_History.MovePrevious();
    // Shows the current entry in mode 2, so moving through the history does not add to it.
    ShowHistoryEntry(2);
    EXPECT_EQ(g_PageNo, 22);
    EXPECT_TRUE(log.calls.contains("form_con_all.View(22, WHERE con_type='a',0,2024-5-6,0,0,)"));
    EXPECT_TRUE(log.calls.contains("form_email.Hide"));
    g_History.MoveNext();
    ShowHistoryEntry(2);
    EXPECT_EQ(g_PageNo, 22);
}

// The history and the globals are written before the View, and the forms are switched after it. An
// exception from the View therefore leaves page 12 recorded while the forms of page 3 stay shown.
TEST_F(DispatcherTest, AFailureIsReportedAndWhatWasDoneStays) {
    registerAll();
    show(1, 3);
    log.onView = [](FormId) { throw ComError(3021, QStringLiteral("无当前记录"), "Fake"); };
    show(1, 12);
    ASSERT_EQ(dialogs.helpTexts.size(), 1);
    EXPECT_TRUE(dialogs.helpTexts.first().contains(QStringLiteral("G_VIEW 3021")));
    EXPECT_EQ(g_History.c_PageNo, 12);
    EXPECT_EQ(g_PageNo, 12);
    EXPECT_TRUE(shown(FormId::form_opp_all)); // the switch did not happen

    // A current entry whose scope copy holds no number.
    log.onView = nullptr;
    // Showing an entry and copying one both turn this text into a number. Each fails with its own
    // report, which brings the count from 1 to 3.
    g_History.c_SelectScope = QStringLiteral("?");
    ShowHistoryEntry(4);
    show(3, 43);
    EXPECT_EQ(dialogs.helpTexts.size(), 3);
}

TEST_F(DispatcherTest, HideAllFormsCreatesAndHidesAllButTheHomePage) {
    // Registered but not created, so that the creation by HideAllForms is part of the log.
    registerAllFakes(log);
    HideAllForms();
    const QStringList calls = log.take();
    EXPECT_EQ(calls.size(), 2 * 30); // hidden on creation, then by HideAllForms
    EXPECT_EQ(calls.first(), "form_opp_top.Hide");
    EXPECT_EQ(calls.last(), "form_setting.Hide");
    // existing() does not create a form, so null shows that the home page was never built.
    EXPECT_EQ(pageForms().existing(FormId::form_index), nullptr);
    for (int i = 1; i < kFormCount; ++i)
        EXPECT_FALSE(shown(FormId(i)));
}

TEST_F(DispatcherTest, MemberScopeConditionsQuoteTheEmail) {
    // An empty condition means no filter, while std::nullopt means that the scope has no condition
    // at all. Callers must keep the two apart.
    EXPECT_EQ(MemberScopeCondition(Kind::Account, 0, QStringLiteral("x")), QString());
    EXPECT_EQ(MemberScopeCondition(Kind::Contact, 1, QStringLiteral("a'b@c.cn")),
              QStringLiteral(" WHERE con_e_email='a''b@c.cn'"));
    EXPECT_EQ(MemberScopeCondition(Kind::Document, 5, QStringLiteral("x")), std::nullopt);
    EXPECT_EQ(ScopeKindOfPage(2), Kind::Opportunity);
    EXPECT_EQ(ScopeKindOfPage(53), Kind::Opportunity);
    EXPECT_EQ(ScopeKindOfPage(11), Kind::Account);
    EXPECT_EQ(ScopeKindOfPage(20), Kind::Account);
    EXPECT_EQ(ScopeKindOfPage(30), Kind::Contact);
    EXPECT_EQ(ScopeKindOfPage(65), Kind::Contact);
    EXPECT_EQ(ScopeKindOfPage(39), Kind::Document);
    // These numbers have no kind, so no member condition can be built for them. Some have a page
    // all the same, such as 31 and 43.
    for (int page : {1, 19, 29, 31, 34, 42, 43, 44, 66})
        EXPECT_EQ(ScopeKindOfPage(page), std::nullopt) << page;
}

// The scope dialog as the home page subsystem builds it: a click writes the scope into the
// globals and the current history entry.
void chooseMember(int scope, const QString& email) {
    g_SelectScope = scope;
    g_SelectEmail = email;
    g_History.c_SelectScope = QString::number(scope);
    g_History.c_Email = email;
    // Writes the c_ copies back into the stored entry. Without it, MovePrevious would later load
    // the old scope.
    g_History.Update();
}

TEST_F(DispatcherTest, SelectScopeShowsThePageAgainForTheMember) {
    registerAll();
    SelectScope(); // no dialog registered: nothing happens
    EXPECT_EQ(g_History.ListCount, 1);

    int shownDialogs = 0;
    pageForms().setScopeDialog([&](QWidget*) {
        ++shownDialogs;
        chooseMember(1, QStringLiteral("o'neil@team.cn"));
    });
    show(1, 5, QStringLiteral(" WHERE opp_type='a'"));
    log.take();
    SelectScope();
    EXPECT_EQ(shownDialogs, 1);
    // The first entry, page 5, and page 5 again for the member. The quote is doubled in the
    // condition, where it is SQL text, and left single in the email argument.
    EXPECT_EQ(g_History.ListCount, 3);
    EXPECT_TRUE(log.calls.contains(
        "form_opp_all.View(5, WHERE opp_e_email='o''neil@team.cn',0,2024-5-6,0,1,o'neil@team.cn)"));
    g_History.MovePrevious(); // page 5 as it was, with the scope the dialog wrote into it
    EXPECT_EQ(g_History.c_StrCondition, QStringLiteral(" WHERE opp_type='a'"));
    EXPECT_EQ(g_History.c_SelectScope, QStringLiteral("1"));

    // Page 32 has no kind, so it is shown again with an empty condition in place of the old one,
    // and the chosen scope is kept.
    show(1, 32, QStringLiteral(" WHERE day"));
    SelectScope();
    EXPECT_EQ(g_History.c_PageNo, 32);
    EXPECT_EQ(g_History.c_StrCondition, QString());
    EXPECT_EQ(g_SelectScope, 1);

    // This dialog sets scope 2, after which SelectScope must not record a further entry.
    pageForms().setScopeDialog([](QWidget*) { g_SelectScope = 2; });
    const int count = g_History.ListCount;
    SelectScope();
    EXPECT_EQ(g_History.ListCount, count);
}

TEST(PageTable, NumbersWithoutAPage) {
    for (int n : {0, 19, 29, 35, 36, 37, 38, 66, -1})
        EXPECT_EQ(FindPage(n), nullptr) << n;
    int pages = 0;
    for (int n = 1; n <= 65; ++n)
        pages += FindPage(n) != nullptr;
    // Of the numbers 1 to 65, the six without a page are 19, 29, 35, 36, 37 and 38, which leaves
    // 59.
    EXPECT_EQ(pages, 65 - 6);
}

} // namespace
