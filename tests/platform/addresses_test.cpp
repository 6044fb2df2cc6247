/*
 * Turns texts of records, search words and mail fields into an Address and checks which of its two
 * outcomes came out: a url that may be opened, or a refusal that says why not. Most tests build an
 * Address and compare its encoded url, so nothing is opened. The tests that call OpenAddress first
 * set up FakeDialogs and FakeUrlOpener, which record the message shown and the url handed over in
 * place of the desktop.
 */
#include "platform/ui/addresses.h"
#include "support/fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

using namespace ui;

namespace {

// One text and the url expected of it in fully encoded form: the host in its ASCII form, the path
// as percent-encoded UTF-8.
struct WebCase {
    const char* text;
    const char* url; // nullptr: refused
};

// A text without a scheme gets http. A colon alone does not make a scheme: "example.cn:8080/x" is
// a host with a port, while the drive letter of "C:\\docs\\a.doc" must not pass as one.
TEST(AddressesTest, WebAddressesFromRecordTexts) {
    const WebCase cases[] = {
        {"www.example.cn", "http://www.example.cn"},
        {"  https://example.cn/a?b=1  ", "https://example.cn/a?b=1"},
        {"HTTP://Example.cn", "http://example.cn"},
        {"example.cn:8080/x", "http://example.cn:8080/x"},
        {"mailto:sales@example.cn", "mailto:sales@example.cn"},
        {"www.例子.cn/产品 列表",
         "http://www.xn--fsqu00a.cn/%E4%BA%A7%E5%93%81%20%E5%88%97%E8%A1%A8"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"C:\\docs\\a.doc", nullptr},
        {"ftp://example.cn", nullptr},
        {"mailto:", nullptr},
        // A record gives the address only: no headers, body or attachment for the mail client.
        {"mailto:a@example.cn?attach=/home/me/.ssh/id_rsa", "mailto:a@example.cn"},
        {"mailto:a@example.cn?subject=x&body=y#z", "mailto:a@example.cn"},
        // A mail link's address is a plain one, like every address mail goes to.
        {"mailto:x@evil.example%27,attachment=%27/home/me/.ssh/id_rsa", nullptr},
        {"mailto:a@example.cn,spy@example.cn", nullptr},
        {"mailto:-a@example.cn", nullptr},
        {"   ", nullptr},
    };
    for (const WebCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Address a = WebAddress(QString::fromUtf8(c.text));
        if (c.url) {
            EXPECT_TRUE(a.ok());
            // The encoded form is compared because a decoded one would hide whether a blank or a
            // Chinese letter was escaped.
            EXPECT_EQ(a.url.toString(QUrl::FullyEncoded).toStdString(), c.url);
        } else {
            EXPECT_FALSE(a.ok());
            EXPECT_FALSE(a.refusal.isEmpty());
        }
    }
}

// Blanks around the words are dropped and those inside become %20. The "&" must become %26 and the
// "#" %23: left as they are, the first would begin another query field and the second would cut
// off the rest as a fragment.
TEST(AddressesTest, SearchWordsCannotChangeTheAddress) {
    const Address a = SearchAddress(QStringLiteral("https://www.baidu.com/s?wd="),
                                    QStringLiteral("  北辰 & 贸易#1?x=/  "));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a.url.host(), QStringLiteral("www.baidu.com"));
    EXPECT_EQ(a.url.fragment(), QString());
    EXPECT_EQ(
        a.url.toString(QUrl::FullyEncoded),
        QStringLiteral("https://www.baidu.com/s?wd=%E5%8C%97%E8%BE%B0%20%26%20%E8%B4%B8%E6%98%93"
                       "%231%3Fx%3D%2F"));
    // A prefix without a scheme is a web address; other schemes and a blank prefix are refused.
    EXPECT_EQ(SearchAddress(QStringLiteral("map.example.cn/search/"), QStringLiteral("路"))
                  .url.toString(QUrl::FullyEncoded),
              QStringLiteral("http://map.example.cn/search/%E8%B7%AF"));
    // WebAddress takes a mailto text, but as a search prefix it is refused.
    EXPECT_FALSE(
        SearchAddress(QStringLiteral("mailto:x@example.cn?body="), QStringLiteral("a")).ok());
    EXPECT_FALSE(SearchAddress(QStringLiteral(" "), QStringLiteral("a")).ok());
}

// A new mail with the program's own subject and body: they are the only query fields, whole
// whatever they hold, and an address that is refused opens nothing whatever they are.
TEST(AddressesTest, MailSubjectAndBodyCannotAddFields) {
    struct Case {
        const char* address;
        const char* subject;
        const char* body;
        const char* url; // nullptr: refused
    };
    // An empty subject or body leaves its field out, so with both empty the url has no "?" at all.
    // The "&cc=" typed into a subject stays in its value as %26cc%3D. A line break is kept in a
    // body as %0D%0A, but makes an address refused.
    const Case cases[] = {
        {"a@x.cn", "", "", "mailto:a@x.cn"},
        {" a+b@x.cn ", "周报", "", "mailto:a+b@x.cn?subject=%E5%91%A8%E6%8A%A5"},
        {"a@x.cn", "", "A&B=1 #2", "mailto:a@x.cn?body=A%26B%3D1%20%232"},
        {"a@x.cn", "x&cc=spy@y.cn", "l1\r\nl2",
         "mailto:a@x.cn?subject=x%26cc%3Dspy%40y.cn&body=l1%0D%0Al2"},
        {"o'brien@x.cn", "s", "", "mailto:o'brien@x.cn?subject=s"},
        // Only a plain address: nothing of it can add a field or a recipient.
        {"a@x.cn?cc=spy@y.cn", "s", "", nullptr},
        {"a@x.cn,spy@y.cn", "s", "", nullptr},
        {"", "s", "b", nullptr},
        {"a b@x.cn", "s", "b", nullptr},
        {"a@x.cn\r\nBcc: spy@y.cn", "s", "b", nullptr},
        {"no-at-sign.cn", "s", "b", nullptr},
    };
    for (const Case& c : cases) {
        auto text = [](const char* t) { return QString::fromUtf8(t); };
        const Address a = MailAddress(text(c.address), text(c.subject), text(c.body));
        if (!c.url) {
            EXPECT_FALSE(a.ok()) << c.address;
            EXPECT_FALSE(a.refusal.isEmpty()) << c.address;
            continue;
        }
        ASSERT_TRUE(a.ok()) << c.address;
        EXPECT_EQ(a.url.toString(QUrl::FullyEncoded), QString::fromUtf8(c.url)) << c.address;
        // The url is parsed back as a mail client would split it, so a field that slipped in shows
        // up by its name, whatever the encoded text looks like.
        const QUrlQuery query(a.url);
        // A field that was left out reads as an empty text, which equals the empty subject or body
        // of its case, so these checks hold for every accepted case.
        EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
                  text(c.subject));
        EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), text(c.body));
        EXPECT_FALSE(query.hasQueryItem(QStringLiteral("cc"))) << c.address;
    }
}

TEST(AddressesTest, DocumentsOpenOnlyAsExistingNonExecutableFiles) {
    QTemporaryDir dir;
    // The blank and the Chinese letters in the name check that the path reaches the url unchanged.
    const QString doc = dir.filePath(QStringLiteral("报价 单.pdf"));
    const QString program = dir.filePath(QStringLiteral("setup.sh"));
    for (const QString& name : {doc, program}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The execute bit is set once the file exists, as permissions cannot be given to a missing
    // one.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const Address ok = DocumentAddress(QStringLiteral(" ") + doc + QStringLiteral(" "));
    ASSERT_TRUE(ok.ok());
    EXPECT_EQ(ok.url, QUrl::fromLocalFile(doc));
    // In turn: an executable file, a folder, a missing file, a relative path and an empty text.
    // The folder exists, so existence alone is not enough.
    for (const QString& refused : {program, dir.path(), dir.filePath(QStringLiteral("none.pdf")),
                                   QStringLiteral("relative/a.pdf"), QStringLiteral("")}) {
        SCOPED_TRACE(refused.toStdString());
        const Address a = DocumentAddress(refused);
        EXPECT_FALSE(a.ok());
        EXPECT_FALSE(a.refusal.isEmpty());
    }
}

TEST(AddressesTest, WindowsPathsAreFilesOnTheMembersComputer) {
    // Members' records name their files by Windows paths: each is refused with that reason,
    // while a relative or plain text is not taken for one.
    const struct {
        const char* path;
        bool windows;
    } cases[] = {
        {"D:\\资料\\报价单.doc", true},
        {" c:/docs/a.xls ", true},
        {"\\\\server\\share\\a.doc", true},
        {"资料\\报价单.doc", false},
        {"D:报价单.doc", false},
        {"/home/a.doc", false},
        {"\\", false},
    };
    for (const auto& c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsWindowsPath(path), c.windows);
        const Address a = DocumentAddress(path);
        EXPECT_FALSE(a.ok());
        // Comparing the two truth values checks both directions: the reason is given for a Windows
        // path and is absent from the refusal of any other text here.
        EXPECT_EQ(a.refusal.contains(QStringLiteral("员工自己的电脑上")), c.windows);
    }

    // The fakes are not passed to OpenAddress: they take the place of the real dialogs and opener
    // just by being alive, so they must be declared before the call.
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    EXPECT_FALSE(OpenAddress(DocumentAddress(QStringLiteral("D:\\资料\\报价单.doc"))));
    EXPECT_TRUE(opener.opened.isEmpty());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("D:\\资料\\报价单.doc")));
}

TEST(AddressesTest, OpenAddressOpensOrSaysWhyNot) {
    FakeDialogs dialogs;
    FakeUrlOpener opener;
    EXPECT_TRUE(OpenAddress(WebAddress(QStringLiteral("www.example.cn"))));
    EXPECT_FALSE(OpenAddress(WebAddress(QStringLiteral("file:///etc/passwd"))));
    // Two calls but one opened url: the refused address did not reach the opener.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl(QStringLiteral("http://www.example.cn")));
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages[0].icon, Icon::Warning);

    // An opener that fails is no success, and the user is told what was not opened and why: a
    // file by its path.
    opener.fails = true;
    EXPECT_FALSE(OpenAddress(WebAddress(QStringLiteral("www.example.cn"))));
    EXPECT_FALSE(OpenAddress(QUrl::fromLocalFile(QStringLiteral("/tmp/导出 文件.csv"))));
    // One message from the refusal above and one for each failed opening; the count is asserted
    // first because the entries are then read by index.
    ASSERT_EQ(dialogs.messages.size(), 3);
    EXPECT_EQ(dialogs.messages[1].text,
              QStringLiteral("无法打开“http://www.example.cn”：本机没有可以打开它的程序。"));
    EXPECT_EQ(dialogs.messages[2].text,
              QStringLiteral("无法打开“/tmp/导出 文件.csv”：本机没有可以打开它的程序。"));
    EXPECT_EQ(dialogs.messages[2].icon, Icon::Warning);
}

} // namespace
