// The desktop's opener: what it hands to xdg-open, and why nothing opened when xdg-open says so.
#include "platform/ui/desktopopener.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// A stand-in `xdg-open` put first on PATH for the test's life.
class StubOpener {
public:
    StubOpener()
        : m_oldPath(qgetenv("PATH")) {
        qputenv("PATH", QFile::encodeName(m_dir.path()) + ':' + m_oldPath);
    }
    ~StubOpener() { qputenv("PATH", m_oldPath); }
    // An xdg-open that records its arguments, one a line, and runs `script` (sh).
    void stub(const QByteArray& script) {
        QFile f(m_dir.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
                QFile::encodeName(args()) + "'\n" + script);
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString args() const { return m_dir.filePath(QStringLiteral("args")); }
    QString file(const QString& name) const { return m_dir.filePath(name); }
    QString recorded() const {
        QFile f(args());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

TEST(DesktopOpenerTest, HandsOverTheAddressOrSaysWhyNothingOpenedIt) {
    StubOpener xdg;
    ui::DesktopOpener opener(200);
    const QUrl web(QStringLiteral("http://www.example.cn/帮助 页.html?q=a b"));
    const QUrl csv = QUrl::fromLocalFile(QStringLiteral("/tmp/导出 文件.csv"));
    const QUrl mail(QStringLiteral("mailto:wang@client.example"));
    const struct {
        const char* name;
        QByteArray script;
        QUrl url;
        const char* handed; // the one argument xdg-open got
        const char* says;   // empty: opened
    } cases[] = {
        {"web page opened", "exit 0\n", web,
         "http://www.example.cn/%E5%B8%AE%E5%8A%A9%20%E9%A1%B5.html?q=a%20b", ""},
        {"file opened", "exit 0\n", csv, "/tmp/导出 文件.csv", ""},
        {"no browser", "exit 3\n", web, nullptr, "没有可以打开网页的浏览器"},
        {"no program for the type", "exit 3\n", csv, nullptr, "没有可以打开 .csv 文件的程序"},
        {"no mail program", "exit 3\n", mail, nullptr, "没有设置邮件程序"},
        {"no such file", "exit 2\n", csv, nullptr, "文件不存在"},
        {"the program failed", "exit 4\n", csv, nullptr, "没有成功打开"},
        // Last: the call goes on after the test has moved on.
        {"still running: handed over", "sleep 5\n", web, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        xdg.stub(c.script);
        const QString failure = opener.open(c.url);
        EXPECT_EQ(failure.isEmpty(), !*c.says) << failure.toStdString();
        EXPECT_TRUE(failure.contains(QString::fromUtf8(c.says))) << failure.toStdString();
        if (c.handed) {
            EXPECT_EQ(xdg.recorded(), QString::fromUtf8(c.handed) + u'\n');
        }
    }
}

// What xdg-open starts (a browser, a viewer) may write long after our program has ended: it gets
// no pipe into our program, which would kill it then (SIGPIPE).
TEST(DesktopOpenerTest, WhatItStartsHasNoPipeIntoTheProgram) {
    StubOpener xdg;
    const QByteArray record = QFile::encodeName(xdg.file(QStringLiteral("outputs")));
    // A child of the stand-in tells what its standard output and error are.
    xdg.stub("(for fd in 1 2; do if [ -p /dev/fd/$fd ]; then echo \"$fd pipe\"; "
             "else echo \"$fd free\"; fi; done > '" +
             record + "') &\nwait\n");
    ui::DesktopOpener opener(60000);
    EXPECT_EQ(opener.open(QUrl(QStringLiteral("http://www.example.cn/"))), QString());
    QFile f(QFile::decodeName(record));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("1 free\n2 free\n"));
}

} // namespace
