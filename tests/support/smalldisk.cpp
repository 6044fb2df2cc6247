/*
 * Gives a test a disk it can fill by starting the test program again under `unshare` with a filter
 * naming that one test. The parent sets an environment variable, waits, and judges the child by
 * its exit code and output. The child finds the variable through Inside(), goes past RunInside()
 * and calls Mount() before it fills anything.
 */
#include "support/smalldisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

namespace small_disk {

namespace {

const char* const kInside = "VARNEL_TEST_SMALL_DISK";
const QString kFiller = QStringLiteral(".filler");

QString program() {
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QStringLiteral("/proc/self/exe") : path;
}

} // namespace

bool Inside() {
    return qEnvironmentVariableIsSet(kInside);
}

void RunInside() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name =
        QString::fromUtf8(test->test_suite_name()) + u'.' + QString::fromUtf8(test->name());
    // Trying the same namespaces with `true` first turns a refusal into a skip instead of a
    // failure. A missing `unshare` also gives a nonzero result.
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-Urm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "user and mount namespaces are not allowed here";
    // The copy's temporary files go here, so that whatever its mounts keep from being removed
    // is removed with this folder once they are gone.
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    QProcess copy;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kInside), QStringLiteral("1"));
    env.insert(QStringLiteral("TMPDIR"), scratch.path());
    copy.setProcessEnvironment(env);
    copy.setProcessChannelMode(QProcess::MergedChannels);
    // -r maps the user to root inside the namespace, which mounting needs. The -- keeps unshare
    // from reading the gtest option as its own.
    copy.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("--"), program(),
                                           QStringLiteral("--gtest_filter=") + name});
    ASSERT_TRUE(copy.waitForFinished(120000)) << "the copy did not end";
    const QString output = QString::fromUtf8(copy.readAll());
    EXPECT_EQ(copy.exitCode(), 0) << output.toStdString();
    // gtest also exits with 0 when the filter matches nothing or the test is skipped, so the OK
    // line must be there too.
    EXPECT_TRUE(output.contains(QStringLiteral("[       OK ] ") + name)) << output.toStdString();
}

void Mount(const QString& folder, bool readOnly) {
    ASSERT_TRUE(Inside()) << "a small disk is mounted only inside the copy";
    // The contents are read before mounting because the tmpfs hides what the folder held.
    // Subfolders are not carried over.
    QList<std::pair<QString, QByteArray>> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        files.append({name, f.readAll()});
    }
    const QByteArray target = QFile::encodeName(folder);
    ASSERT_EQ(::mount("tmpfs", target.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=8m"), 0)
        << std::strerror(errno);
    for (const auto& [name, bytes] : files) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name.toStdString();
        ASSERT_EQ(f.write(bytes), bytes.size()) << name.toStdString();
    }
    // The remount comes last: on a read-only disk the copies could not be written.
    if (readOnly) {
        ASSERT_EQ(::mount("tmpfs", target.constData(), "tmpfs",
                          MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, "size=8m"),
                  0)
            << std::strerror(errno);
    }
}

void Fill(const QString& folder) {
    const QByteArray path = QFile::encodeName(QDir(folder).filePath(kFiller));
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0) << std::strerror(errno);
    static const char block[4096] = {};
    // A short write counts as progress and keeps the size. On a full disk the size goes 4096,
    // 2048, down to 1 and then 0, which ends the loop.
    for (std::size_t size = sizeof block; size > 0;) {
        const ssize_t n = ::write(fd, block, size);
        if (n < 0 && errno == ENOSPC)
            size /= 2; // down to the last byte that fits
        else
            ASSERT_GE(n, 0) << std::strerror(errno);
    }
    ::close(fd);
}

void Free(const QString& folder) {
    QFile::remove(QDir(folder).filePath(kFiller));
}

} // namespace small_disk
