// A member-file read leaves nothing behind: the reader ends with the program that started it,
// its temporary folder is the user's alone and goes on every way out, and folders left by a
// program that was killed are removed at the next start of any instance, at once.

#include "platform/memberfile/memberfilereader.h"
#include "samplefile.h"
#include "vnr3reader/protocol.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace {

const QString kReader = QStringLiteral(VARNEL_OUT_DIR "/varnel-vnr3-reader");
// The program whose death a test stages (memberfile/test_child.cpp).
const QString kChild = QStringLiteral(VARNEL_TEST_CHILD);

// Returns names, not paths, and an empty list when nothing matches. The tests compare the whole
// list or its size, so a leftover folder of any age is seen.
QStringList memberFolders(const QString& tempPath) {
    return QDir(tempPath).entryList({QStringLiteral("varnel-member-*")},
                                    QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The process's parent id and state from /proc; 0 when it is gone (or a zombie).
pid_t parentOf(pid_t pid, QByteArray* name = nullptr) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray line = stat.readAll();
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // first '(' and the last ')' bound it. In "42 (a) b) S 7" the name is "a) b" and the fields
    // after it are S and 7.
    const qsizetype open = line.indexOf('('), close = line.lastIndexOf(')');
    if (open < 0 || close < 0)
        return 0;
    // Set before the state is looked at, so the name can be filled in even when 0 is returned.
    if (name)
        *name = line.mid(open + 1, close - open - 1);
    // Skips the parenthesis and the space after it, which makes the state the first field and the
    // parent id the second.
    const QList<QByteArray> rest = line.mid(close + 2).split(' ');
    // A killed process stays in /proc as a zombie until its parent collects it. Counting it as
    // gone keeps the wait for the reader's end from depending on that.
    if (rest.size() < 2 || rest[0] == "Z" || rest[0] == "X")
        return 0;
    return pid_t(rest[1].toInt());
}

// Returns the first match, or 0. A process that ends between the listing and the look at its stat
// file gives parent 0, which matches no real program.
pid_t readerChildOf(pid_t parent) {
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        // /proc also has entries that are no processes; their names don't convert and leave ok
        // false.
        const pid_t pid = pid_t(entry.toInt(&ok));
        QByteArray name;
        // The kernel cuts the name to 15 characters, so the full program name would not match. A
        // child that has been forked but has not yet started the reader still bears its parent's
        // name and is passed over.
        if (ok && parentOf(pid, &name) == parent && name.startsWith("varnel-vnr3"))
            return pid;
    }
    return 0;
}

void setAge(const QString& path, int seconds) {
    timeval times[2];
    ::gettimeofday(&times[0], nullptr);
    // Sets access and modification time alike to that many seconds ago. Creating a file in a
    // folder renews the folder's modification time, so the age must be set after the folder is
    // filled.
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(::utimes(QFile::encodeName(path).constData(), times), 0) << path.toStdString();
}

} // namespace

TEST(MemberFileLifetime, ReaderEndsWithTheProgramAndLeavesNoFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The program gets a temporary folder of its own, so the lists below hold its folders and none
    // from other programs on the machine.
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString fifo = dir.filePath(QStringLiteral("member.vnr3"));
    // An ordinary open of a FIFO for reading waits for a writer, and this test never opens one.
    // That keeps the read unfinished, and the reader alive, until the program is killed.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(env);
    program.start(kChild, {QStringLiteral("reader-parent"), kReader, fifo});
    ASSERT_TRUE(program.waitForStarted());
    program.write(QByteArray::fromStdString(kMemberPassword + '\n'));
    ASSERT_TRUE(program.waitForBytesWritten());
    const auto programPid = pid_t(program.processId());

    pid_t reader = 0;
    // Looks every 20 ms for up to 20 seconds and stops at the first sight of the reader.
    for (QDeadlineTimer wait(20000); !reader && !wait.hasExpired(); QThread::msleep(20))
        reader = readerChildOf(programPid);
    ASSERT_NE(reader, 0) << "the reader never started";
    const QStringList during = memberFolders(temp);
    ASSERT_EQ(during.size(), 1);
    // On Unix Qt reports the owner's rights, and again as those of the current user. Both sets
    // together and nothing for group or others mean mode 0700.
    EXPECT_EQ(QFile::permissions(temp + u'/' + during.first()),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser |
                  QFile::WriteUser | QFile::ExeUser);

    ::kill(programPid, SIGKILL);
    // Waits until the program has really ended, so the time allowed below is the reader's own.
    program.waitForFinished();
    bool gone = false;
    // An orphaned process gets a new parent, so its parent id changes but isn't 0. Zero therefore
    // means that the reader itself has ended.
    for (QDeadlineTimer wait(10000); !gone && !wait.hasExpired(); QThread::msleep(20))
        gone = parentOf(reader) == 0;
    EXPECT_TRUE(gone) << "the reader outlived the program";
    // A reader that failed the check is ended here, so it doesn't outlive the test run.
    if (!gone)
        ::kill(reader, SIGKILL);
    // SIGKILL gave the program no chance to clean up, so an empty list shows that the reader
    // removed the folder.
    EXPECT_EQ(memberFolders(temp), QStringList());
}

// The program died before the reader could tie itself to it: the reader's parent is then
// another process, and it ends at once, taking the empty folder with it.
TEST(MemberFileLifetime, ReaderWhoseProgramIsGoneEndsAtOnce) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("varnel-member-abc123"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = dir.filePath(QStringLiteral("member.vnr3"));
    {
        const auto bytes = sampleMemberFile();
        std::ofstream(file.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Names process 1 as the program, while the reader's real parent is this test. To the reader
    // that looks like a program that died and left it to another process.
    env.insert(QString::fromLatin1(vnr3::kParentEnv), QStringLiteral("1"));
    reader.setProcessEnvironment(env);
    reader.start(kReader,
                 {file, folder + QStringLiteral("/member.sqlite"), QStringLiteral("setting")});
    ASSERT_TRUE(reader.waitForStarted());
    reader.write(QByteArray::fromStdString(kMemberPassword));
    // Ends the input. The password is sent without a line end here, so the closed channel marks
    // where it stops.
    reader.closeWriteChannel();
    ASSERT_TRUE(reader.waitForFinished(10000));
    // The file and the password are both good, so the failing exit code comes from the missing
    // program and not from the input.
    EXPECT_NE(reader.exitCode(), vnr3::ExitOk);
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(MemberFileLifetime, ASuccessfulReadsCopyIsTheUsersAloneAndGoesWithItsSnapshot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("member.vnr3"));
    {
        const auto bytes = sampleMemberFile();
        std::ofstream(file.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Declared outside the block, because the path is needed after the snapshot is gone.
    QString folder;
    {
        // The reader object is a temporary and is gone after this statement. The copy must stay
        // all the same, since it belongs to the snapshot.
        const MemberFileSnapshot s = MemberFileReader(kReader).read(
            file, QString::fromStdString(kMemberPassword), {QStringLiteral("setting")});
        ASSERT_TRUE(s.isValid()) << s.error().detail.toStdString();
        folder = QFileInfo(s.databasePath()).path();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
        // The mask takes in the set-id and sticky bits as well, so the mode must be exactly 0700.
        // For the file below just the bits of group and others matter.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        ASSERT_EQ(::stat(QFile::encodeName(s.databasePath()).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 077, 0u) << "the copy is readable by others";
    }
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// Folders whose program is gone go at once, whatever their age; a folder in use stays.
TEST(MemberFileLifetime, StartUpRemovesOnlyOurFoldersWhoseProgramIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.path();
    constexpr int kOld = 7 * 3600;
    // Makes a folder as a read leaves it: a copy and, unless told otherwise, an owner lock file
    // that nobody holds locked. The defaults thus describe a folder whose program is gone.
    auto folder = [&](const QString& name, int age, bool withLock = true) {
        const QString path = temp + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(path));
        QFile copy(path + QStringLiteral("/member.sqlite"));
        EXPECT_TRUE(copy.open(QIODevice::WriteOnly));
        copy.write("x");
        copy.close();
        if (withLock) {
            QFile lock(path + u'/' + QString::fromLatin1(vnr3::kOwnerLockName));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        // Must come last, since creating the files above renews the folder's time.
        setAge(path, age);
        return path;
    };
    // Age 0 and still to be removed: a free lock proves the owner gone, so the age isn't asked.
    const QString ownerGone = folder(QStringLiteral("varnel-member-AbC123"), 0);
    const QString ownerGoneLongAgo = folder(QStringLiteral("varnel-member-Old123"), kOld);
    const QString inUse = folder(QStringLiteral("varnel-member-XyZ789"), kOld);
    // Held through a descriptor of its own, as another program would hold it.
    const int held = ::open(
        QFile::encodeName(inUse + u'/' + QString::fromLatin1(vnr3::kOwnerLockName)).constData(),
        O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // A flock belongs to the opened file, not to the process. A second open of the same file
    // conflicts with it even inside this test, which lets one process play both programs.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Without a lock file nothing tells whether the owner lives, so here the age decides. Seven
    // hours is old enough to go, while the five seconds of the next folder could be a program that
    // has made its folder but not yet its lock.
    const QString unlockedOld = folder(QStringLiteral("varnel-member-Zz0000"), kOld, false);
    const QString beingMade = folder(QStringLiteral("varnel-member-New000"), 5, false);
    // Right prefix, but three characters at the end where the folders to be removed have six. The
    // next one has six and a different prefix.
    const QString otherName = folder(QStringLiteral("varnel-member-old"), kOld);
    const QString otherFolder = folder(QStringLiteral("someone-else-AbC123"), kOld);
    // A link under our name leads elsewhere: neither it nor what it leads to is ours to remove.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString target = elsewhere.filePath(QStringLiteral("keep"));
    ASSERT_TRUE(QDir().mkpath(target));
    // The target is made old too, so its age can't be what spares it.
    setAge(target, kOld);
    const QString link = temp + QStringLiteral("/varnel-member-Lnk123");
    ASSERT_TRUE(QFile::link(target, link));
    QString foreign;
    // Giving a folder to another user needs root, so this part is left out for ordinary users. The
    // folder is old and its lock is free: ownership alone must keep it.
    if (::geteuid() == 0) {
        foreign = folder(QStringLiteral("varnel-member-Nobody"), kOld);
        ASSERT_EQ(::lchown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
        setAge(foreign, kOld);
    }

    // The three are the two folders with a free lock and the old one without a lock.
    EXPECT_EQ(removeStaleMemberFolders(temp), 3);
    for (const QString& gone : {ownerGone, ownerGoneLongAgo, unlockedOld})
        EXPECT_FALSE(QFileInfo::exists(gone)) << gone.toStdString();
    for (const QString& kept : {inUse, beingMade, otherName, otherFolder, target})
        EXPECT_TRUE(QFileInfo::exists(kept)) << kept.toStdString();
    // exists() would follow the link to its target, so the link itself is checked this way.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    if (!foreign.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(foreign));
    }
    ::close(held);
    // Closing the descriptor gave up the lock, so the folder that was in use now goes, and it is
    // the one folder removed.
    EXPECT_EQ(removeStaleMemberFolders(temp), 1);
    EXPECT_FALSE(QFileInfo::exists(inUse));
}

TEST(MemberFileLifetime, AFolderIsRemovedAtOnceWhenItsProgramIsKilled) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString temp = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString file = dir.filePath(QStringLiteral("member.vnr3"));
    {
        const auto bytes = sampleMemberFile();
        std::ofstream(file.toStdString(), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TMPDIR"), temp);
    program.setProcessEnvironment(env);
    // The child's output isn't needed; the test learns of its progress from the marker file below.
    program.setStandardOutputFile(QProcess::nullDevice());
    // It reads the file and holds the copy, as an import does while it merges, until killed.
    program.start(kChild, {QStringLiteral("hold"), kReader, file});
    ASSERT_TRUE(program.waitForStarted());
    program.write(QByteArray::fromStdString(kMemberPassword + '\n'));
    ASSERT_TRUE(program.waitForBytesWritten());
    // The child's sign that the copy is made. Killing it earlier could find no folder or a
    // half-made one, and the checks below would say nothing.
    const QString holding = file + QStringLiteral(".holding");
    for (QDeadlineTimer wait(20000); !QFileInfo::exists(holding) && !wait.hasExpired();)
        QThread::msleep(20);
    ASSERT_TRUE(QFileInfo::exists(holding)) << "the copy was never made";
    ASSERT_EQ(memberFolders(temp).size(), 1);

    // A start-up of another instance meanwhile leaves the live copy alone.
    EXPECT_EQ(removeStaleMemberFolders(temp), 0);
    EXPECT_EQ(memberFolders(temp).size(), 1);

    ::kill(pid_t(program.processId()), SIGKILL);
    // The kernel frees the lock when the process ends, so the removal below must wait for that end
    // or it could still find the folder in use.
    program.waitForFinished();
    EXPECT_EQ(memberFolders(temp).size(), 1) << "a killed program removes nothing itself";
    // The folder is seconds old and goes at once, so it is the freed lock and not the age that
    // marks it.
    EXPECT_EQ(removeStaleMemberFolders(temp), 1);
    EXPECT_EQ(memberFolders(temp), QStringList());
}
