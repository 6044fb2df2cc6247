#include "tools/mail/mailclient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MailAddress, OnlyPlainAddressesAreHandedOver) {
    struct Case {
        const char* address;
        bool ok;
    };
    const Case cases[] = {
        {"wang@client.example", true},
        {"o'brien+sales@team.example", true},
        {"张三@例子.中国", true},
        {"", false},
        {" ", false},
        {"-oProxyCommand=x@y", false},
        {"--attach=/etc/passwd@x", false},
        {"a b@x.example", false},
        {"a@x.example\r\nBcc: spy@x", false},
        {"a@x.example\n", false},
        {"a@x.example?subject=x", false},
        {"a@x.example&to=spy@x", false},
        {"no-at-sign.example", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mail::AddressRefusal(QString::fromUtf8(c.address)).isEmpty(), c.ok) << c.address;
}

TEST(XdgEmailArguments, OneAddressLastAndEmptyFieldsLeftOut) {
    EXPECT_EQ(
        mail::XdgEmailClient::Arguments({QStringLiteral("a@x.example"), QStringLiteral("主题"),
                                         QStringLiteral("正文"), QStringLiteral("/tmp/a b.pdf")}),
        (QStringList{"--utf8", "--subject", "主题", "--body", "正文", "--attach", "/tmp/a b.pdf",
                     "a@x.example"}));
    EXPECT_EQ(mail::XdgEmailClient::Arguments({QStringLiteral("a@x.example"), {}, {}, {}}),
              (QStringList{"--utf8", "a@x.example"}));
}

// A folder of stand-in `xdg-email` programs put first on PATH for the test's life.
class StubPath {
public:
    StubPath()
        : m_oldPath(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StubPath() { qputenv("PATH", m_oldPath); }
    void onlyStubs() { qputenv("PATH", QFile::encodeName(m_dir.path())); }
    // An xdg-email that runs `script` (sh).
    void stub(const QByteArray& script) {
        QFile f(m_dir.filePath(QStringLiteral("xdg-email")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString file(const QString& name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

TEST(XdgEmailClient, HandsTheArgumentsOverIntact) {
    StubPath path;
    const QString out = path.file(QStringLiteral("args"));
    path.stub("for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + QFile::encodeName(out) +
              "'\n");
    QFile attachment(path.file(QStringLiteral("报价 单.pdf")));
    ASSERT_TRUE(attachment.open(QIODevice::WriteOnly));
    attachment.close();

    const mail::Message m{QStringLiteral("wang@client.example"), QStringLiteral("四月 报价; $(id)"),
                          QStringLiteral("王总,\r\n\r\n您好：\"报价\" `id`\r\n\r\n张经理"),
                          attachment.fileName()};
    mail::XdgEmailClient client;
    const mail::Handover h = client.send(m);
    EXPECT_TRUE(h.ok()) << h.failure.toStdString();

    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList args = QString::fromUtf8(recorded.readAll()).split(QChar(0));
    ASSERT_EQ(args.takeLast(), QString()); // after the last NUL
    EXPECT_EQ(args, (QStringList{"--utf8", "--subject", "四月 报价; $(id)", "--body",
                                 "王总,\n\n您好：\"报价\" `id`\n\n张经理", "--attach",
                                 attachment.fileName(), "wang@client.example"}));
}

TEST(XdgEmailClient, FailuresSayWhy) {
    StubPath path;
    const mail::Message m{
        QStringLiteral("wang@client.example"), QStringLiteral("s"), QStringLiteral("b"), {}};
    mail::XdgEmailClient client(200);

    path.stub("echo \"xdg-email: no method available for opening 'mailto:'\" >&2\nexit 3\n");
    mail::Handover h = client.send(m);
    EXPECT_FALSE(h.ok());
    EXPECT_TRUE(h.failure.contains(QStringLiteral("错误代码 3"))) << h.failure.toStdString();
    EXPECT_TRUE(h.failure.contains(QStringLiteral("no method available")));

    // Not handed over at all: a refused address never reaches the program.
    path.stub("exit 0\n");
    EXPECT_FALSE(client.send({QStringLiteral("-x@y"), {}, {}, {}}).ok());

    // A call that keeps running (the mail program in front) has handed its message over.
    path.stub("sleep 5\n");
    EXPECT_TRUE(client.send(m).ok());

    // No xdg-email at all: the package to install is named.
    QFile::remove(path.file(QStringLiteral("xdg-email")));
    path.onlyStubs();
    h = client.send(m);
    EXPECT_FALSE(h.ok());
    EXPECT_TRUE(h.failure.contains(QStringLiteral("xdg-utils"))) << h.failure.toStdString();
}

} // namespace
