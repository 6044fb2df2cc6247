#include "core/global.h"
#include "core/keysearch.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace {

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
    ~KeySearchTest() override { SetKeySearchPages({}); }

    QStringList found(int kind, const QString& source, const QString& column, const QString& word) {
        QStringList names;
        auto rs = conn->query(QStringLiteral("SELECT %1 FROM %2").arg(column, source) +
                              KeySearchCondition(kind, word) + QStringLiteral(" ORDER BY 1"));
        for (; !rs->eof(); rs->moveNext())
            names << rs->field(0).str();
        return names;
    }

    TeamDbFixture team;
    FakeDialogs dialogs;
    std::shared_ptr<Connection> conn = Connection::open(g_ConnString);
};

TEST_F(KeySearchTest, TypedCharactersMatchLiterally) {
    const struct {
        const char* word;
        QStringList names;
    } cases[] = {
        {"%", {"100% off"}},
        {"_", {"a_b"}},
        {"'", {"O'Brien"}},
        {"[x]", {"[x] trading"}},
        {"[", {"[x] trading"}},
        {"\\", {"back\\slash"}},
        {"a%b", {}},
        {"abc", {"ABC corp", "plain"}}, // name or description, Latin letters in either case
        {"aBc CoRp", {"ABC corp"}},
        {"京 商", {"北京 商贸"}},
        {"' OR '1'='1", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(found(2, QStringLiteral("accounts"), QStringLiteral("acc_name"),
                        QString::fromUtf8(c.word)),
                  c.names)
            << c.word;
}

TEST_F(KeySearchTest, EveryKindSearchesItsListSource) {
    // The contact list reads its accounts' columns through the saved query.
    EXPECT_EQ(found(3, QStringLiteral("que_contacts_accounts"), QStringLiteral("con_lastname"),
                    QStringLiteral("brien")),
              QStringList{"张"});
    const struct {
        int kind;
        const char* source;
    } sources[] = {{1, "opportunities"}, {4, "tasks"}, {5, "documents"}};
    for (const auto& s : sources)
        EXPECT_NO_THROW(found(s.kind, QString::fromLatin1(s.source), QStringLiteral("1"),
                              QStringLiteral("it's 100%_[x]")))
            << s.source;
    EXPECT_EQ(KeySearchCondition(9, QStringLiteral("abc")), QString());
    const int pages[] = {0, 3, 12, 22, 32, 40, 0};
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(KeySearchPage(kind), pages[kind]);
}

TEST_F(KeySearchTest, SearchShowsTheListAndHidesTheMemberList) {
    QList<QPair<int, QString>> shown;
    QList<int> hidden;
    SetKeySearchPages(
        {[&](int page, const QString& condition) { shown << qMakePair(page, condition); },
         [&](int kind) { hidden << kind; }});
    Key_Search(2, QStringLiteral("   "));
    Key_Search(7, QStringLiteral("abc"));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(hidden.isEmpty());

    Key_Search(2, QStringLiteral("  abc corp\t"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].first, 12);
    EXPECT_EQ(shown[0].second, KeySearchCondition(2, QStringLiteral("abc corp")));
    EXPECT_EQ(hidden, QList<int>{2});
    EXPECT_TRUE(dialogs.helpTexts.isEmpty());
}

} // namespace
