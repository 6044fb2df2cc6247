/*
 * Checks how text typed on the home page becomes a web address and where each kind of search goes.
 * Two table-driven tests compare the encoded URLs that WebAddress and SearchAddress return, with
 * "" for a refused text. The last test runs RunHomeSearch for every option against recording top
 * bars and a fake URL opener, and changes the global g_SearchUrl between calls.
 */
#include "core/global.h"
#include "home/homesearch.h"
#include "platform/ui/addresses.h"
#include "support/fakes.h"

#include <gtest/gtest.h>

namespace {

TEST(WebAddressTest, KeepsASchemeAndAddsHttpWhereThereIsNone) {
    struct Case {
        QString text;
        QString encoded; // "" for no address
    };
    const QList<Case> cases = {
        {"https://www.baidu.com/", "https://www.baidu.com/"},
        {"  www.varnel-soft.example/download/ ", "http://www.varnel-soft.example/download/"},
        {"www.example.cn:8080/x", "http://www.example.cn:8080/x"},
        {"mailto:support@varnel-soft.example", "mailto:support@varnel-soft.example"},
        {" ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const ui::Address address = ui::WebAddress(c.text);
        // A refused address is compared as an empty QUrl, which is invalid and encodes to "", so
        // one pair of checks serves both outcomes.
        const QUrl url = address.ok() ? address.url : QUrl();
        EXPECT_EQ(url.isValid(), !c.encoded.isEmpty());
        EXPECT_EQ(QString::fromLatin1(url.toEncoded()), c.encoded);
    }
}

TEST(WebAddressTest, SearchWordsArePercentEncodedAndCannotChangeTheAddress) {
    struct Case {
        QString prefix;
        QString words;
        QString encoded;
    };
    // Left raw, an & in the words would start another query parameter and a # would cut off the
    // rest as a fragment.
    const QString baidu = QStringLiteral("https://www.baidu.com/s?wd=");
    const QList<Case> cases = {
        {baidu, "北京 客户", "https://www.baidu.com/s?wd=%E5%8C%97%E4%BA%AC%20%E5%AE%A2%E6%88%B7"},
        {baidu, "a&b=c#d", "https://www.baidu.com/s?wd=a%26b%3Dc%23d"},
        {baidu, "100%/x?y", "https://www.baidu.com/s?wd=100%25%2Fx%3Fy"},
        {baidu, "", "https://www.baidu.com/s?wd="},
        {"map.baidu.com/search/", "上海", "http://map.baidu.com/search/%E4%B8%8A%E6%B5%B7"},
        // A missing setting reads " ": there is nothing to search with.
        {" ", "words", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.prefix + c.words).toStdString());
        const ui::Address address = ui::SearchAddress(c.prefix, c.words);
        EXPECT_EQ(QString::fromLatin1(address.ok() ? address.url.toEncoded() : QByteArray()),
                  c.encoded);
    }
}

class FakeTopBar : public HomePageSearchTarget {
public:
    void Home_Page_Search(const QString& pStr) override { searched << pStr; }
    QStringList searched;
};

TEST(HomeSearchTest, RecordOptionsHandTheTextOnUnchangedTheInternetTrimmed) {
    FakeUrlOpener urls;
    g_SearchUrl = QStringLiteral("https://www.baidu.com/s?wd=");
    // One bar for each option, indexed by the option's value, so text handed to the wrong target
    // shows up.
    FakeTopBar bars[kSearchOptionCount];
    QList<SearchOption> asked;
    const auto topBar = [&](SearchOption o) -> HomePageSearchTarget* {
        asked << o;
        return &bars[int(o)];
    };
    const QString text = QStringLiteral("  王 五 ");

    for (int i = 0; i < kSearchOptionCount; ++i)
        RunHomeSearch(SearchOption(i), text, topBar);

    for (SearchOption o :
         {SearchOption::Contacts, SearchOption::Accounts, SearchOption::Opportunities,
          SearchOption::Schedule, SearchOption::Documents})
        EXPECT_EQ(bars[int(o)].searched, QStringList{text}) << int(o);
    // The Internet search must go to the opener without even asking for a top bar.
    EXPECT_FALSE(asked.contains(SearchOption::Internet));
    ASSERT_EQ(urls.opened.size(), 1);
    // The outer blanks are gone, while the blank between the two characters stays as %20.
    EXPECT_EQ(urls.opened[0].toEncoded(), "https://www.baidu.com/s?wd=%E7%8E%8B%20%E4%BA%94");

    // Without a search address, or a top bar, nothing happens.
    g_SearchUrl = QStringLiteral(" ");
    RunHomeSearch(SearchOption::Internet, text, topBar);
    RunHomeSearch(SearchOption::Contacts, text, [](SearchOption) { return nullptr; });
    // Still the one address from the loop above.
    EXPECT_EQ(urls.opened.size(), 1);
    g_SearchUrl.clear();
}

} // namespace
