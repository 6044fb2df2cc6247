/*
 * Repeats the running test in a child process that has given up root's rights, and turns the
 * child's exit code and output into this test's result. The child finds Is() true and so runs the
 * test body instead of starting another copy.
 */
#include "support/ordinaryuser.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace ordinary_user {

// The effective id is what counts, since file access is checked against it.
bool Is() {
    return ::geteuid() != 0;
}

void RunAsOne() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    const passwd* user = ::getpwnam("tester");
    if (!user)
        user = ::getpwnam("nobody");
    // A user with id 0 would still be root, and its copy would start yet another copy.
    if (!user || user->pw_uid == 0)
        GTEST_SKIP() << "no ordinary user to run the test as";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;
    // The user's own temporary folder, removed with this one.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    ASSERT_EQ(::chown(QFile::encodeName(scratch.path()).constData(), uid, gid), 0);
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    env.insert(QStringLiteral("HOME"), scratch.path());
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    copy.setChildProcessModifier([uid, gid] {
        // The order matters: once setuid has given up root, the process may no longer change its
        // groups.
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
            ::_exit(127);
    });
    const QString program = QCoreApplication::applicationFilePath();
    copy.start(program.isEmpty() ? QStringLiteral("/proc/self/exe") : program,
               {QStringLiteral("--gtest_filter=") + name});
    // A checkout in a folder the user may not enter (a root's home) cannot run as that user.
    if (!copy.waitForStarted(30000) && copy.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "the test program cannot run as an ordinary user here: "
                     << copy.errorString().toStdString();
    ASSERT_TRUE(copy.waitForFinished(120000)) << "the copy did not end";
    const QString output = QString::fromUtf8(copy.readAll());
    EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough: a skipped test or a filter that matches nothing gives it
    // too.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + name)) << output.toStdString();
}

} // namespace ordinary_user
