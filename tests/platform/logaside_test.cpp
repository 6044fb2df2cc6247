// A log set aside where no one replays it: named as the saved copies are, its bytes kept, its
// index gone with it; found again by a second copy of the program whose handles use it.
#include "platform/db/fileid.h"
#include "platform/db/logaside.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

bool write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

std::string local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

TEST(LogAsideTest, ALogSetAsideIsFoundAgainByASecondCopy) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("teamdata.vnd-wal"));
    const QString index = dir.filePath(QStringLiteral("teamdata.vnd-shm"));
    ASSERT_TRUE(write(log, "frames of saved work"));
    ASSERT_TRUE(write(index, "index"));
    const std::optional<FileId> logId = FileId::at(local(log));
    const std::optional<FileId> indexId = FileId::at(local(index));
    ASSERT_TRUE(logId && indexId);

    int error = -1;
    const std::string first =
        file_watch::moveLogAside(local(log), *logId, local(index), indexId, &error);
    EXPECT_EQ(error, 0);

    const QStringList aside = logsSetAside(dir.filePath(QStringLiteral("teamdata.vnd")));
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QFile::decodeName(first.c_str()), aside.front());
    EXPECT_EQ(bytesOf(aside.front()), QByteArray("frames of saved work"));
    EXPECT_FALSE(QFileInfo::exists(log));
    EXPECT_FALSE(QFileInfo::exists(index));

    // Another file's log at the path now is not the one the second copy's handles use.
    ASSERT_TRUE(write(log, "another file's log"));
    EXPECT_EQ(file_watch::moveLogAside(local(log), *logId, local(index), indexId, &error), first);
    EXPECT_EQ(bytesOf(log), QByteArray("another file's log"));
    EXPECT_EQ(logsSetAside(dir.filePath(QStringLiteral("teamdata.vnd"))).size(), 1);
}

// An empty log holds no work: nothing is set aside, and the index, which counts frames, goes.
TEST(LogAsideTest, AnEmptyLogIsNotSetAside) {
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("teamdata.vnd-wal"));
    const QString index = dir.filePath(QStringLiteral("teamdata.vnd-shm"));
    ASSERT_TRUE(write(log, QByteArray()));
    ASSERT_TRUE(write(index, "index"));

    int error = -1;
    EXPECT_EQ(file_watch::moveLogAside(local(log), *FileId::at(local(log)), local(index),
                                       FileId::at(local(index)), &error),
              std::string());
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(QFileInfo::exists(log));
    EXPECT_FALSE(QFileInfo::exists(index));
    EXPECT_TRUE(logsSetAside(dir.filePath(QStringLiteral("teamdata.vnd"))).isEmpty());
}

} // namespace
