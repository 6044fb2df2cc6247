#include "platform/db/filejudge.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using file_watch::Checkpoints;
using file_watch::Digest;
using file_watch::FileJudge;
using file_watch::kDigestChunk;
using file_watch::LogFrames;
using file_watch::Look;
using file_watch::Sight;
using file_watch::Verdict;

// The file as the judge would find it, answering its questions from what a case sets.
struct StagedFile : FileJudge::File {
    bool checkpointing = false;    // another SQLite user folds its log now
    std::optional<Digest> content; // none: it changes while being read
    // The log's committed frames; none: the log started afresh while they were read.
    std::optional<LogFrames> frames = LogFrames{};
    int digestsRead = 0;

    bool checkpointRunsElsewhere() override { return checkpointing; }
    std::optional<Digest> digest(const Look&) override {
        ++digestsRead;
        return content;
    }
    std::optional<LogFrames> committedFrames(const Sight&) override { return frames; }
};

Look look(long modified, off_t size) {
    return {{modified, 0}, size};
}

const Digest kRecorded{11, 12, 13};
const Checkpoints kBefore{7, 8, 100, 100};
const Checkpoints kFolded{7, 8, 160, 160}; // another user folded the log further
const Checkpoints kRestarted{8, 99, 0, 0}; // and started it again

// What changes only the file's change time (chmod or chown to what it was, an extended
// attribute, its access time set back) leaves its look as it was: stat results that differ only
// there are one look.
TEST(FileJudgeTest, OnlyTheModificationTimeAndSizeMakeTheLook) {
    struct stat recorded {};
    recorded.st_mtim = {1000, 5};
    recorded.st_ctim = {1000, 5};
    recorded.st_atim = {900, 0};
    recorded.st_size = 8192;
    recorded.st_mode = 0100600;
    recorded.st_nlink = 1;
    const struct {
        const char* name;
        void (*change)(struct stat&);
        bool sameLook;
    } cases[] = {
        {"change time",
         [](struct stat& s) {
             s.st_ctim = {2000, 1};
         },
         true},
        {"access time",
         [](struct stat& s) {
             s.st_atim = {3000, 0};
         },
         true},
        {"mode", [](struct stat& s) { s.st_mode = 0100644; }, true},
        {"links", [](struct stat& s) { s.st_nlink = 2; }, true},
        {"owner", [](struct stat& s) { s.st_uid += 1; }, true},
        {"modification time", [](struct stat& s) { s.st_mtim.tv_nsec += 1; }, false},
        {"size", [](struct stat& s) { s.st_size += 4096; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        struct stat now = recorded;
        c.change(now);
        EXPECT_EQ(Look::of(now) == Look::of(recorded), c.sameLook);
    }
}

// A table of sights after a record: what the judge finds, whether it asked for the content, and
// what it finds at the next look, as it was then.
TEST(FileJudgeTest, AChangedLookIsACopyOnlyWhenNothingElseExplainsIt) {
    const struct {
        const char* name;
        Sight now;
        bool checkpointing;
        std::optional<Digest> content;
        Verdict verdict;
        bool contentRead;
    } cases[] = {
        {"as recorded", {look(10, 4096), kBefore}, false, Digest{1}, Verdict::Same, false},
        {"as recorded, the log started again",
         {look(10, 4096), kRestarted},
         false,
         Digest{1},
         Verdict::Same,
         false},
        {"another user folded the log",
         {look(20, 8192), kFolded},
         false,
         Digest{1},
         Verdict::Adopted,
         true},
        {"another user folded and restarted the log",
         {look(20, 8192), kRestarted},
         false,
         Digest{1},
         Verdict::Adopted,
         true},
        {"another user is folding the log",
         {look(20, 8192), kBefore},
         true,
         Digest{1},
         Verdict::Wait,
         false},
        {"the same bytes under a new time",
         {look(20, 4096), kBefore},
         false,
         kRecorded,
         Verdict::Adopted,
         true},
        {"changing while read",
         {look(20, 4096), kBefore},
         false,
         std::nullopt,
         Verdict::Wait,
         true},
        {"other bytes, same size",
         {look(20, 4096), kBefore},
         false,
         Digest{11, 12, 14},
         Verdict::Copy,
         true},
        {"other bytes, times kept (cp -p)",
         {look(5, 8192), kBefore},
         false,
         Digest{11, 14},
         Verdict::Copy,
         true},
        {"other bytes, the index unmapped",
         {look(20, 4096), std::nullopt},
         false,
         Digest{1},
         Verdict::Copy,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 4096), kBefore}, kRecorded);
        StagedFile file;
        file.checkpointing = c.checkpointing;
        file.content = c.content;
        EXPECT_EQ(judge.judge(c.now, file), c.verdict);
        EXPECT_EQ(file.digestsRead > 0, c.contentRead);
        // A copy is judged so for good; anything else is judged again from where it left the
        // record: a look adopted is the recorded look.
        file.digestsRead = 0;
        const Verdict again = judge.judge(c.now, file);
        if (c.verdict == Verdict::Copy)
            EXPECT_EQ(again, Verdict::Copy);
        else if (c.verdict == Verdict::Wait)
            EXPECT_EQ(again, Verdict::Wait);
        else
            EXPECT_EQ(again, Verdict::Same) << "read again: " << file.digestsRead;
        EXPECT_EQ(judge.changed(), c.verdict == Verdict::Copy);
    }
}

// No record yet, or a content that could never be read whole: nothing confirms a copy, so the
// file is taken as it is now.
TEST(FileJudgeTest, NothingIsACopyOnAGuess) {
    FileJudge fresh;
    StagedFile file;
    EXPECT_EQ(fresh.judge({look(20, 4096), kBefore}, file), Verdict::Same);
    EXPECT_FALSE(fresh.recorded());

    FileJudge unread;
    unread.record({look(10, 4096), kBefore}, std::nullopt);
    file.content = Digest{99};
    EXPECT_EQ(unread.judge({look(20, 4096), kBefore}, file), Verdict::Adopted);
    // Its content is known now: other bytes later are a copy.
    file.content = Digest{98};
    EXPECT_EQ(unread.judge({look(30, 4096), kBefore}, file), Verdict::Copy);
}

// This program's own write moves the look and the bytes it wrote: the next look is as recorded;
// a backup put back afterwards (the bytes before the write) is a copy, while the file's times
// set again over the written bytes are not.
TEST(FileJudgeTest, OwnWritesAreRecordedChunkByChunk) {
    const struct {
        const char* name;
        std::optional<Digest> content;
        Verdict verdict;
    } cases[] = {
        {"times set again", Digest{11, 42, 13, 44}, Verdict::Adopted},
        {"the backup from before the write", Digest{11, 12, 13}, Verdict::Copy},
        {"the written bytes, one chunk other", Digest{11, 42, 13, 45}, Verdict::Copy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 3 * kDigestChunk), kBefore}, kRecorded);
        StagedFile file;
        // Wrote chunk 1 and a new chunk 3 (the size grew).
        judge.wrote(look(11, 4 * kDigestChunk), 1, Digest{42, 13, 44});
        EXPECT_EQ(judge.judge({look(11, 4 * kDigestChunk), kBefore}, file), Verdict::Same);
        EXPECT_EQ(file.digestsRead, 0);
        file.content = c.content;
        EXPECT_EQ(judge.judge({look(12, 4 * kDigestChunk), kBefore}, file), c.verdict);
    }

    // Chunks that could not be read back leave nothing to confirm a copy by.
    FileJudge judge;
    judge.record({look(10, 4096), kBefore}, kRecorded);
    judge.wrote(look(11, 4096), 0, std::nullopt);
    StagedFile file;
    file.content = Digest{1};
    EXPECT_EQ(judge.judge({look(12, 4096), kBefore}, file), Verdict::Adopted);
}

// This program's own fold moves the index's checkpoints: noted over the recorded file, they
// explain no later change, and a copy put in place after the fold is a copy. Once the file
// changed they are not noted: they must not explain a copy put in place meanwhile.
TEST(FileJudgeTest, OwnCheckpointsAreNotedOnlyOverTheRecordedFile) {
    StagedFile file;
    file.content = Digest{1};
    FileJudge judge;
    judge.record({look(10, 4096), kBefore}, kRecorded);
    judge.noteCheckpoints({look(10, 4096), kFolded});
    EXPECT_EQ(judge.judge({look(20, 4096), kFolded}, file), Verdict::Copy);

    FileJudge copied;
    copied.record({look(10, 4096), kBefore}, kRecorded);
    copied.noteCheckpoints({look(20, 4096), kFolded});
    EXPECT_EQ(copied.judge({look(20, 4096), kBefore}, file), Verdict::Copy);
}

// Another SQLite user killed in the middle of a fold leaves the file changed and the index's
// record as it was: every changed chunk is what a committed frame of the log holds for its
// place (or zeros where the fold grew the file first), and that is no copy. A copy needs a chunk
// that neither the record nor a frame explains.
TEST(FileJudgeTest, AFoldCutShortIsNoCopy) {
    const std::uint64_t zeros = [] {
        const unsigned char bytes[kDigestChunk] = {};
        return file_watch::chunkHash(bytes, kDigestChunk);
    }();
    const auto log = [](std::uint32_t pagesAtCommit) {
        LogFrames frames;
        frames.pageSize = kDigestChunk;
        frames.pagesAtCommit = pagesAtCommit;
        frames.chunks[1] = {41, 42}; // page 2 written twice
        frames.chunks[4] = {44};
        return frames;
    };
    const struct {
        const char* name;
        off_t chunks; // the file's size now
        Digest content;
        std::optional<LogFrames> frames;
        Verdict verdict;
    } cases[] = {
        {"a frame's page folded", 3, {11, 42, 13}, log(5), Verdict::Adopted},
        {"the older frame of a page", 3, {11, 41, 13}, log(5), Verdict::Adopted},
        {"grown, zeros, then a frame's page", 5, {11, 12, 13, zeros, 44}, log(5), Verdict::Adopted},
        {"cut to the log's last commit", 2, {11, 42}, log(2), Verdict::Adopted},
        {"shorter than any commit, the start as recorded", 2, {11, 12}, log(5), Verdict::Wait},
        {"a frame's page and one no frame holds", 3, {11, 42, 99}, log(5), Verdict::Copy},
        {"a frame's bytes at another place", 3, {42, 12, 13}, log(5), Verdict::Copy},
        {"zeros within the recorded size", 3, {11, zeros, 13}, log(5), Verdict::Copy},
        {"no log", 3, {11, 42, 13}, LogFrames{}, Verdict::Copy},
        {"the log started afresh while read", 3, {11, 42, 13}, std::nullopt, Verdict::Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 3 * kDigestChunk), kBefore}, kRecorded);
        StagedFile file;
        file.content = c.content;
        file.frames = c.frames;
        const Sight now{look(20, c.chunks * off_t(kDigestChunk)), kBefore};
        EXPECT_EQ(judge.judge(now, file), c.verdict);
        if (c.verdict == Verdict::Adopted) {
            EXPECT_EQ(judge.digest(), c.content);
            EXPECT_EQ(judge.judge(now, file), Verdict::Same);
        }
    }
}

} // namespace
