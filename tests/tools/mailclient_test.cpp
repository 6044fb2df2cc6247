#include "tools/mail/mailclient.h"
#include "tools/mail/mailrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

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

    // The reason from the documented exit code, in Chinese; never xdg-email's English line.
    const struct {
        int code;
        const char* says;
    } exits[] = {
        {1, "xdg-email 不接受这封邮件"}, {2, "附件文件不存在"},
        {3, "本机没有设置邮件程序"},     {4, "邮件程序没有接受这封邮件"},
        {5, "没有读取附件文件的权限"},   {9, "xdg-email 返回错误代码 9"},
    };
    for (const auto& e : exits) {
        SCOPED_TRACE(e.code);
        path.stub("echo \"xdg-email: no method available for opening 'mailto:'\" >&2\nexit " +
                  QByteArray::number(e.code) + "\n");
        const mail::Handover failed = client.send(m);
        EXPECT_FALSE(failed.ok());
        EXPECT_TRUE(failed.failure.startsWith(QString::fromUtf8(e.says)))
            << failed.failure.toStdString();
        EXPECT_FALSE(failed.failure.contains(QStringLiteral("no method")));
    }
    mail::Handover h;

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

// The mail program that xdg-email starts may stay open after our program has ended: it gets no pipe
// into our program, which would kill it at its next write (SIGPIPE).
TEST(XdgEmailClient, TheMailProgramHasNoPipeIntoTheProgram) {
    StubPath path;
    const QByteArray record = QFile::encodeName(path.file(QStringLiteral("outputs")));
    path.stub("(for fd in 1 2; do if [ -p /dev/fd/$fd ]; then echo \"$fd pipe\"; "
              "else echo \"$fd free\"; fi; done > '" +
              record + "') &\nwait\n");
    mail::XdgEmailClient client(60000);
    const mail::Handover h = client.send({QStringLiteral("wang@client.example"), {}, {}, {}});
    EXPECT_TRUE(h.ok()) << h.failure.toStdString();
    QFile f(QFile::decodeName(record));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1 free\n2 free\n"));
}

// Addresses taken from records: only plain ones may reach the mail program.
struct AddressCase {
    const char* address;
    bool sent;
};
const AddressCase kAddresses[] = {
    {"wang@client.example", true},
    {"o'brien@example.com", true},
    {"o'brien+sales@team.example", true},
    {"张三@例子.中国", true},
    {"a.b_c-d!#$*/=^`{|}~@mail-1.example.cn", true},
    // xdg-email reads a "mailto:" address as a URL with fields: here an attachment.
    {"mailto:x@evil.example%27,attachment=%27/root/.ssh/id_rsa", false},
    {"x@evil.example',attachment='/root/.ssh/id_rsa", false},
    {"a@b.com,evil@x.com", false},
    {"a@b.com;evil@x.com", false},
    {"a%2c@b.com", false},
    {"a@b.com:25", false},
    {"<a@b.com>", false},
    {"\"a b\"@b.com", false},
    {"a@b.com?attach=/etc/passwd", false},
    {"a@b.com&to=spy@x.com", false},
    {"a@b.com\r\nBcc: spy@x.com", false},
    {"a@b.com\n", false},
    {"a\x01@b.com", false},
    {"a\x7f@b.com", false},
    {"a b@b.com", false},
    {"a@localhost", false},
    {"-oProxyCommand=x@b.com", false},
    {"--attach=/etc/passwd@b.com", false},
    {".a@b.com", false},
    {"@b.com", false},
    {"a@@b.com", false},
    {"no-at-sign.example", false},
    {"", false},
};

TEST(XdgEmailClient, OnlyPlainAddressesReachTheMailProgram) {
    StubPath path;
    const QString out = path.file(QStringLiteral("calls"));
    // Each call: its arguments, each ended by NUL, then a record separator (RS).
    path.stub("for a in \"$@\"; do printf '%s\\0' \"$a\"; done >> '" + QFile::encodeName(out) +
              "'\nprintf '\\036' >> '" + QFile::encodeName(out) + "'\n");
    std::vector<mail::Recipient> rows;
    QStringList sent;
    for (const AddressCase& c : kAddresses) {
        rows.push_back({QStringLiteral("客户"), {}, QString::fromUtf8(c.address), {}, {}, {}, {}});
        if (c.sent)
            sent << QString::fromUtf8(c.address);
    }
    mail::XdgEmailClient client;
    const mail::RunReport report = mail::SendGroupMail(
        rows, {QStringLiteral("周报"), QStringLiteral("正文"), {}, {}, false, {}}, client, {});
    EXPECT_FALSE(report.stopped()) << report.failure.toStdString();
    EXPECT_EQ(report.handedOver, sent.size());
    EXPECT_EQ(report.skipped.size(), qsizetype(std::size(kAddresses)) - sent.size());

    QFile recorded(out);
    ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
    QStringList addresses;
    for (const QByteArray& call : recorded.readAll().split('\x1e')) {
        if (call.isEmpty())
            continue;
        QStringList args = QString::fromUtf8(call).split(QChar(0));
        ASSERT_EQ(args.takeLast(), QString());
        EXPECT_EQ(args.mid(0, args.size() - 1),
                  (QStringList{"--utf8", "--subject", "周报", "--body", "客户,\n\n正文\n\n"}));
        addresses << args.last();
    }
    EXPECT_EQ(addresses, sent);
    const qint64 recordedSize = QFileInfo(out).size();

    // The client itself refuses them too, whoever calls it.
    for (const AddressCase& c : kAddresses) {
        if (!c.sent) {
            EXPECT_FALSE(client.send({QString::fromUtf8(c.address), {}, {}, {}}).ok()) << c.address;
        }
    }
    EXPECT_EQ(QFileInfo(out).size(), recordedSize);
}

} // namespace
