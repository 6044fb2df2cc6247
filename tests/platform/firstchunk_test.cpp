// The first chunk of a watched file, read after each of the program's own writes: what the file
// holds there now, through a map of its own or with read calls where no map is allowed; a file
// emptied under the map reads zeros, never ends the program, and reads right once its bytes are
// back.
#include "platform/db/firstchunk.h"

#include "platform/db/chunkhash.h"
#include "platform/db/fileid.h"
#include "platform/db/safemap.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using file_watch::FirstChunk;

std::uint64_t hashOf(const QByteArray& bytes) {
    return file_watch::chunkHash(bytes.constData(), file_watch::kDigestChunk);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::ReadWrite | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

TEST(FirstChunkTest, ReadsWhatTheFileHoldsNowMappedOrNot) {
    for (const bool mapped : {true, false}) {
        SCOPED_TRACE(mapped ? "mapped" : "read calls");
        if (!mapped) // a network file system
            safe_map::setFileSystemTypeOf([](const char*) { return 0x6969ul; });
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("teamdata.vnd"));
        const QByteArray first(8192, 'a');
        ASSERT_TRUE(writeFile(path, first));
        const QByteArray name = QFile::encodeName(path);
        const auto chunk = FirstChunk::open(sqlite3_vfs_find("unix"), name.constData(),
                                            *FileId::at(name.toStdString()));
        ASSERT_TRUE(chunk);
        EXPECT_EQ(chunk->hash(first.size()), hashOf(first));

        // Another program writes over it in place (`cp`): first emptied, then written.
        QByteArray copy = first;
        copy[10] = 'b';
        ASSERT_TRUE(QFile::resize(path, 0));
        const std::uint64_t faults = safe_map::faultCount();
        const std::optional<std::uint64_t> emptied = chunk->hash(first.size());
        EXPECT_EQ(safe_map::faultCount() > faults, mapped); // the map's fault, caught
        EXPECT_NE(emptied, hashOf(first));
        EXPECT_NE(emptied, hashOf(copy));
        ASSERT_TRUE(writeFile(path, copy));
        EXPECT_EQ(chunk->hash(copy.size()), hashOf(copy));

        // A file shorter than a chunk: its bytes alone.
        ASSERT_TRUE(writeFile(path, QByteArray(100, 'c')));
        EXPECT_EQ(chunk->hash(100), file_watch::chunkHash(QByteArray(100, 'c').constData(), 100));
        EXPECT_EQ(chunk->hash(0), std::nullopt);
        safe_map::setFileSystemTypeOf({});
    }
}

} // namespace
