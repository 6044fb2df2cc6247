// The record of the newest fold that every copy of the program reads: a publication is read back
// as published, also when only the chunks a fold changed were written; one that does not add up
// (torn, half written, another publication begun) is never read.
#include "platform/db/filejudge.h"
#include "platform/db/foldrecord.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <sys/resource.h>

namespace {

using file_watch::Digest;
using file_watch::FileJudge;
using file_watch::kDigestChunk;
using file_watch::Look;
using file_watch::Published;

Look look(long modified, std::size_t chunks) {
    return {{modified, 7}, off_t(chunks * kDigestChunk)};
}

Published headerOf(std::uint64_t id, const Look& look, const Digest& digest) {
    Published p;
    p.id = id;
    p.file = {12, 34};
    p.look = look;
    p.holds = {7, 8, 100, file_watch::Commits{20, 120}};
    p.sum = fold_record::sumOf(digest);
    return p;
}

// A fold's own writes change the record chunk by chunk (grown, rewritten, cut): each
// publication writes only what changed since the last, and what is read back is the record.
TEST(FoldRecordTest, APublicationIsReadBackAsPublishedAlsoWrittenInPart) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("db-folds")).toStdString();
    Digest first(1000);
    for (std::size_t i = 0; i < first.size(); ++i)
        first[i] = i * 7919 + 1;
    FileJudge judge;
    judge.record({look(10, first.size()), std::nullopt}, first);
    Published header;
    {
        const std::optional<FileJudge::Publication> publication = judge.publication();
        ASSERT_TRUE(publication);
        ASSERT_FALSE(publication->since);
        header = headerOf(1, publication->look, publication->digest);
        ASSERT_TRUE(fold_record::publish(path, header, publication->digest, publication->changed,
                                         publication->since));
    }
    judge.published(1);
    const std::optional<Published> read = fold_record::readHeader(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->id, 1u);
    EXPECT_EQ(read->file, header.file);
    EXPECT_EQ(read->look, header.look);
    EXPECT_TRUE(read->holds.sameFolds(header.holds));
    ASSERT_TRUE(read->holds.commits);
    EXPECT_EQ(read->holds.commits->lastFrame, 120u);
    EXPECT_EQ(fold_record::readDigest(path, *read), first);

    const struct {
        const char* name;
        std::size_t from, chunks, sizeAfter;
    } writes[] = {{"pages rewritten", 16, 8, 1000},
                  {"grown by a page", 1000, 8, 1008},
                  {"a page far apart", 3, 8, 1008},
                  {"cut to a commit's size", 600, 0, 600},
                  {"grown with zeros before a page", 700, 8, 708}};
    std::uint64_t id = 1;
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        Digest chunks(w.chunks);
        for (std::size_t i = 0; i < chunks.size(); ++i)
            chunks[i] = (id + 1) * 1000003 + i;
        judge.wrote(look(20 + long(id), w.sizeAfter), w.from, chunks);
        const std::optional<FileJudge::Publication> publication = judge.publication();
        ASSERT_TRUE(publication);
        EXPECT_EQ(publication->since, id);
        EXPECT_EQ(publication->sum, fold_record::sumOf(publication->digest));
        header = headerOf(++id, publication->look, publication->digest);
        ASSERT_TRUE(fold_record::publish(path, header, publication->digest, publication->changed,
                                         publication->since));
        judge.published(id);
        EXPECT_EQ(fold_record::readDigest(path, header), judge.digest());
    }
}

// What a reader finds when the record is not what its header says: none, never a digest.
TEST(FoldRecordTest, ARecordThatDoesNotAddUpIsNeverRead) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("db-folds")).toStdString();
    const Digest digest{1, 2, 3, 4};
    const Published header = headerOf(5, look(10, digest.size()), digest);
    const auto fresh = [&] {
        QFile::remove(QString::fromStdString(path));
        ASSERT_TRUE(fold_record::publish(path, header, digest, {}, std::nullopt));
    };
    const auto flipByte = [&](qint64 at) {
        QFile file(QString::fromStdString(path));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.seek(at);
        char byte = 0;
        file.getChar(&byte);
        file.seek(at);
        file.putChar(char(byte ^ 1));
    };
    fresh();
    ASSERT_EQ(fold_record::readDigest(path, header), digest);

    flipByte(fold_record::kHeaderBytes + 9);
    EXPECT_FALSE(fold_record::readDigest(path, header)) << "a chunk torn";
    fresh();
    flipByte(20);
    EXPECT_FALSE(fold_record::readHeader(path)) << "the header torn";
    fresh();
    QFile::resize(QString::fromStdString(path), qint64(fold_record::kHeaderBytes) + 8);
    EXPECT_FALSE(fold_record::readDigest(path, header)) << "cut short";
    fresh();
    const Published next = headerOf(6, header.look, Digest{1, 2, 3, 5});
    ASSERT_TRUE(fold_record::publish(path, next, Digest{1, 2, 3, 5}, {{3, 4}}, 5));
    EXPECT_FALSE(fold_record::readDigest(path, header)) << "another publication took its place";
    EXPECT_EQ(fold_record::readDigest(path, next), (Digest{1, 2, 3, 5}));
    EXPECT_FALSE(fold_record::readHeader(dir.filePath(QStringLiteral("none")).toStdString()));
    // A place that cannot be written is no error of the fold: nothing is published.
    EXPECT_FALSE(fold_record::publish(dir.filePath(QStringLiteral("no/such/folder")).toStdString(),
                                      header, digest, {}, std::nullopt));
}

// A publication cut short (the disk filled up while it wrote its digest, or its copy was killed)
// leaves no header that the next publication, whose copy knows only the one before, would take
// for it and write its own chunks over: that one writes its digest whole.
TEST(FoldRecordTest, APublicationCutShortIsWrittenOverWhole) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("db-folds")).toStdString();
    const Digest first(64, 3);
    ASSERT_TRUE(
        fold_record::publish(path, headerOf(1, look(10, 64), first), first, {}, std::nullopt));
    // Room for the header and 40 chunks: a digest of 80 is written in part.
    Digest cut(80, 4);
    {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction was {};
        sigaction(SIGXFSZ, &ignore, &was);
        rlimit limit{}, small{};
        getrlimit(RLIMIT_FSIZE, &limit);
        small = limit;
        small.rlim_cur = fold_record::kHeaderBytes + 40 * sizeof(std::uint64_t);
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_FALSE(fold_record::publish(path, headerOf(2, look(20, 80), cut), cut, {{0, 80}}, 1));
        setrlimit(RLIMIT_FSIZE, &limit);
        sigaction(SIGXFSZ, &was, nullptr);
    }
    EXPECT_FALSE(fold_record::readHeader(path));
    // The next fold's copy knows the first publication and changed one chunk of it.
    Digest next = first;
    next[5] = 9;
    const Published header = headerOf(3, look(30, 64), next);
    ASSERT_TRUE(fold_record::publish(path, header, next, {{5, 6}}, 1));
    EXPECT_EQ(fold_record::readDigest(path, header), next);
}

// A copy's fold knows its own last publication; when another copy published since, the record
// holds that one's digest, and the chunks this copy changed since its own would mix the two: the
// digest is written whole, and read back as published.
TEST(FoldRecordTest, APublicationInPartIsWrittenWholeOverAnotherCopys) {
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("db-folds")).toStdString();
    const Digest own(64, 3), other(64, 5);
    ASSERT_TRUE(fold_record::publish(path, headerOf(1, look(10, 64), own), own, {}, std::nullopt));
    ASSERT_TRUE(
        fold_record::publish(path, headerOf(2, look(20, 64), other), other, {}, std::nullopt));
    Digest next = own;
    next[5] = 9;
    const Published header = headerOf(3, look(30, 64), next);
    ASSERT_TRUE(fold_record::publish(path, header, next, {{5, 6}}, 1));
    EXPECT_EQ(fold_record::readDigest(path, header), next);
}

} // namespace
