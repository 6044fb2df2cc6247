/*
 * Runs keyword searches against a seeded team database, first as SQL and then as page navigation.
 * KeySearchTest appends the result of KeySearchCondition to a real SELECT and compares the rows
 * found, so matching is judged by its outcome and not by the text of the clause. KeySearchPageTest
 * adds fake pages that log their calls, then checks which View call Key_Search makes and whether
 * it hides the controls of the left pane.
 */
#include "core/global.h"
#include "core/keysearch.h"
#include "fake_pages.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace {

// The constructor cuts this text at semicolons, so no value may contain one. Contact 1 belongs to
// account 3 (O'Brien) and contact 2 to none, which the contact search relies on.
const char* kAccounts = R"(
INSERT INTO accounts (acc_e_email, acc_id, acc_name, acc_description) VALUES
 ('a@x', 1, '100% off', NULL), ('a@x', 2, 'a_b', NULL), ('a@x', 3, 'O''Brien', NULL),
 ('a@x', 4, '[x] trading', NULL), ('a@x', 5, 'back\slash', NULL), ('a@x', 6, 'ABC corp', NULL),
 ('a@x', 7, 'plain', 'notes on abc'), ('a@x', 8, '北京 商贸', NULL), ('a@x', 9, 'ab', NULL);
INSERT INTO contacts (con_e_email, con_id, con_lastname) VALUES ('a@x', 1, '张'), ('a@x', 2, '王');
INSERT INTO accounts_contacts (e_email, acc_id1, con_id1) VALUES ('a@x', 3, 1);
)";

class KeySearchTest : public ::testing::Test {
protected:
    KeySearchTest() {
        for (const QString& statement : QString::fromUtf8(kAccounts).split(u';'))
            if (!statement.trimmed().isEmpty())
                conn->execute(statement);
    }

    // The condition follows the source name directly, so it must bring its own leading space and
    // WHERE. Sorting makes the result comparable with a fixed list.
    QStringList found(int kind, const QString& source, const QString& column, const QString& word) {
        QStringList names;
        auto rs = conn->query(QStringLiteral("SELECT %1 FROM %2").arg(column, source) +
                              KeySearchCondition(Kind(kind), word) + QStringLiteral(" ORDER BY 1"));
        for (; !rs->eof(); rs->moveNext())
            names << rs->field(0).str();
        return names;
    }

    // Members are built in this order, so team exists before conn reads g_ConnString, and conn is
    // open when the constructor body inserts the rows.
    TeamDbFixture team;
    FakeDialogs dialogs;
    std::shared_ptr<Connection> conn = Connection::open(g_ConnString);
};

TEST_F(KeySearchTest, TypedKeywordsKeepTheirWildcardsAndStayText) {
    // Listed in the order the query sorts them, which ignores case: "ABC corp" follows "ab", and
    // "O'Brien" stands between "back\slash" and "plain".
    const QStringList everyone{"100% off",    "[x] trading", "a_b",   "ab",       "ABC corp",
                               "back\\slash", "O'Brien",     "plain", "北京 商贸"};
    const struct {
        const char* word;
        QStringList names;
    } cases[] = {
        {"%", everyone}, // any run of characters
        {"_", everyone}, // any one character
        {"a_b", {"a_b"}},
        {"a_c", {"ABC corp", "plain"}}, // name or description ("notes on abc")
        {"0%f", {"100% off"}},
        {"a%b", {"a_b", "ab", "ABC corp", "plain"}},
        {"'", {"O'Brien"}},
        {"[x]", {"[x] trading"}},
        {"[", {"[x] trading"}},
        {"]", {"[x] trading"}},
        {"\\", {"back\\slash"}},
        {"k\\s", {"back\\slash"}},      // a backslash escapes nothing
        {"abc", {"ABC corp", "plain"}}, // Latin letters in either case
        {"aBc CoRp", {"ABC corp"}},
        {"京 商", {"北京 商贸"}},
        {"' OR '1'='1", {}},
        {"%' OR 1=1 --", {}},
        {"\"' OR \"\"=\"", {}},
    };
    // Whole lists are compared, so an extra row fails as well as a missing one. Read as SQL, the
    // keyword with '1'='1' would list all nine accounts instead of none.
    for (const auto& c : cases)
        EXPECT_EQ(found(2, QStringLiteral("accounts"), QStringLiteral("acc_name"),
                        QString::fromUtf8(c.word)),
                  c.names)
            << c.word;
}

TEST_F(KeySearchTest, NoKeywordBreaksTheStatement) {
    // The second word is 20000 characters but 60000 bytes in UTF-8, above SQLite's default pattern
    // limit of 50000 bytes.
    const QString words[] = {
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"), // a NUL would end the statement
        QString(20000, QChar(0x5317)),                        // longer than a LIKE pattern may be
        QString(40000, u'%'),
        QString(QChar(0xD800)), // half a surrogate pair
    };
    // Only the absence of an exception is checked, not the rows. The size identifies a failing
    // word, since the words themselves are too long or unprintable.
    for (const QString& word : words) {
        EXPECT_NO_THROW(found(2, QStringLiteral("accounts"), QStringLiteral("acc_name"), word))
            << word.size();
    }
}

TEST_F(KeySearchTest, EveryKindSearchesItsListSource) {
    // The contact list reads its accounts' columns through the saved query.
    EXPECT_EQ(found(3, QStringLiteral("que_contacts_accounts"), QStringLiteral("con_lastname"),
                    QStringLiteral("brien")),
              QStringList{"张"});
    // Selecting the constant 1 is valid on any table, so these runs test only whether the
    // condition fits the columns of its source.
    const struct {
        int kind;
        const char* source;
    } sources[] = {{1, "opportunities"}, {4, "tasks"}, {5, "documents"}};
    for (const auto& s : sources)
        EXPECT_NO_THROW(found(s.kind, QString::fromLatin1(s.source), QStringLiteral("1"),
                              QStringLiteral("it's 100%_[x]")))
            << s.source;
    EXPECT_EQ(KeySearchCondition(Kind(9), QStringLiteral("abc")), QString());
    // Indexed by kind: kind 2 gives page 12, the number form_acc_all receives below, while 0 and 6
    // have no page.
    const int pages[] = {0, 3, 12, 22, 32, 40, 0};
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(KeySearchPage(Kind(kind)), pages[kind]);
}

// A left pane with its member list and headings (the schedule pane has no count heading).
class LeftPane : public PageWidget<PageForm> {
public:
    LeftPane(QWidget* parent, FormId id, bool countHeading)
        : PageWidget(parent, id, 3000, 6000) {
        for (const char* name : {"lv_name", "lbl_fname1", "lbl_fname2"}) {
            if (!countHeading && qstrcmp(name, "lbl_fname2") == 0)
                continue;
            auto* control = new QWidget(this);
            control->setObjectName(QLatin1String(name));
        }
    }
    // Asks isHidden because isVisible would be false for every child of a pane that is not on
    // screen. One control left unhidden is enough for true.
    bool listShown() const {
        for (auto* control : findChildren<QWidget*>())
            if (!control->isHidden())
                return true;
        return false;
    }
};

class KeySearchPageTest : public KeySearchTest {
protected:
    KeySearchPageTest() {
        resetPageState();
        registerAllFakes(log);
        // The factory ignores the parent it is offered, so the returned unique_ptr is the pane's
        // sole owner.
        pageForms().add<FormId::form_acc_left, LeftPane>([](QWidget*) {
            return std::make_unique<LeftPane>(nullptr, FormId::form_acc_left, true);
        });
        pageForms().add<FormId::form_sch_left, LeftPane>([](QWidget*) {
            return std::make_unique<LeftPane>(nullptr, FormId::form_sch_left, false);
        });
        g_History.Init();
        // Scope and address reappear as the last two arguments of the logged account View call.
        g_SelectScope = 1;
        g_SelectEmail = QStringLiteral("a@x");
    }
    // Runs before log and clock are destroyed, so the global page state is reset while both still
    // exist.
    ~KeySearchPageTest() override { resetPageState(); }

    LeftPane* left(FormId id) { return dynamic_cast<LeftPane*>(pageForms().form(id)); }
    // Taking the log empties it, so each call reports only the views opened since the previous
    // one.
    QStringList views() {
        QStringList out;
        for (const QString& call : log.take())
            if (call.contains(QLatin1String(".View(")))
                out << call;
        return out;
    }

    FixedClock clock{QDateTime(QDate(2024, 5, 6), QTime(9, 0), Qt::UTC)};
    PageLog log;
};

TEST_F(KeySearchPageTest, SearchShowsTheListWithoutAHistoryEntryAndHidesTheMemberList) {
    ASSERT_TRUE(left(FormId::form_acc_left)->listShown());
    // A blank keyword and a kind without a list must both leave the page and the pane as they
    // were.
    Key_Search(Kind(2), QStringLiteral("   "));
    Key_Search(Kind(7), QStringLiteral("abc"));
    EXPECT_TRUE(views().isEmpty());
    EXPECT_TRUE(left(FormId::form_acc_left)->listShown());

    // The surrounding spaces and tab are dropped before the condition is built; the inner space
    // stays.
    Key_Search(Kind(2), QStringLiteral("  abc corp\t"));
    EXPECT_EQ(views(),
              QStringList{QStringLiteral("form_acc_all.View(12,%1,0,2024-5-6,0,1,a@x)")
                              .arg(KeySearchCondition(Kind(2), QStringLiteral("abc corp")))});
    EXPECT_EQ(g_History.ListCount, 1);
    EXPECT_FALSE(left(FormId::form_acc_left)->listShown());

    Key_Search(Kind(4), QStringLiteral("it's"));
    EXPECT_EQ(views(), QStringList{QStringLiteral("form_sch_day.View(%1,0,2024-5-6,0)")
                                       .arg(KeySearchCondition(Kind(4), QStringLiteral("it's")))});
    EXPECT_FALSE(left(FormId::form_sch_left)->listShown());
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

} // namespace
