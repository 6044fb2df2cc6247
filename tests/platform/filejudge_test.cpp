#include "platform/db/filejudge.h"
#include "stagedfile.h"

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
using file_watch::Published;
using file_watch::Sight;
using file_watch::Verdict;
using staged::look;
using staged::StagedFile;
using staged::theLog;

const Digest kRecorded{11, 12, 13};
const Checkpoints kBefore{7, 8, 100, std::nullopt};   // the record holds the log's first 100 frames
const Checkpoints kFolded{7, 8, 160, std::nullopt};   // another user folded the log further
const Checkpoints kRestarted{8, 99, 0, std::nullopt}; // and started it again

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
// A copy is proven only on a log held still (under the index's write and checkpoint locks).
TEST(FileJudgeTest, AChangedLookIsACopyOnlyWhenNothingElseExplainsIt) {
    LogFrames restarted = theLog();
    restarted.salt1 = 8;
    restarted.salt2 = 99;
    restarted.chunks.clear();
    // The old log read while another user starts it afresh: its header still old, its frames
    // from 100 on already written over by the new log's.
    LogFrames overwritten = theLog();
    overwritten.chunks.erase(0);
    overwritten.chunks.erase(4);
    overwritten.chunks[1] = {{90, 41}};
    overwritten.commits = {{90, 3}};
    overwritten.pagesAtCommit = 3;
    const struct {
        const char* name;
        Sight now;
        bool checkpointing;
        std::optional<Digest> content;
        std::optional<LogFrames> frames;
        Verdict verdict;
        bool contentRead;
        bool still = true;
    } cases[] = {
        {"as recorded",
         {look(10, 1536), kBefore},
         false,
         Digest{1},
         theLog(),
         Verdict::Same,
         false},
        {"as recorded, the log started again",
         {look(10, 1536), kRestarted},
         false,
         Digest{1},
         theLog(),
         Verdict::Same,
         false},
        {"another user folded the log",
         {look(20, 1536), kFolded},
         false,
         Digest{11, 42, 13},
         theLog(),
         Verdict::Adopted,
         true},
        {"another user folded and restarted the log: its old frames are gone",
         {look(20, 1536), kRestarted},
         false,
         Digest{11, 77, 13},
         restarted,
         Verdict::Adopted,
         true},
        {"another user is folding the log, its index already moved",
         {look(20, 1536), kFolded},
         true,
         Digest{11, 77, 13},
         theLog(),
         Verdict::Wait,
         false},
        {"the same bytes under a new time",
         {look(20, 1536), kBefore},
         false,
         kRecorded,
         theLog(),
         Verdict::Adopted,
         true},
        {"changing while read",
         {look(20, 1536), kBefore},
         false,
         std::nullopt,
         theLog(),
         Verdict::Wait,
         true},
        {"other bytes, same size",
         {look(20, 1536), kBefore},
         false,
         Digest{11, 12, 14},
         theLog(),
         Verdict::Copy,
         true},
        {"other bytes, times kept (cp -p)",
         {look(5, 2048), kBefore},
         false,
         Digest{11, 14, 13, 15},
         theLog(),
         Verdict::Copy,
         true},
        {"other bytes, the index moved by another user",
         {look(20, 1536), kFolded},
         false,
         Digest{11, 77, 13},
         theLog(),
         Verdict::Copy,
         true},
        {"other bytes, the index unmapped",
         {look(20, 1536), std::nullopt},
         false,
         Digest{11, 77, 13},
         theLog(),
         Verdict::Copy,
         true},
        {"other bytes, the log not held still",
         {look(20, 1536), kBefore},
         false,
         Digest{11, 12, 14},
         theLog(),
         Verdict::Unsteady,
         true,
         false},
        {"the log moved while read",
         {look(20, 1536), kBefore},
         false,
         Digest{11, 12, 14},
         std::nullopt,
         Verdict::Unsteady,
         true,
         false},
        {"index restarted, header still old, frames partly overwritten",
         {look(20, 1536), kRestarted},
         false,
         Digest{11, 42, 13},
         overwritten,
         Verdict::Unsteady,
         true,
         false},
        {"index restarted, header still old, held still: the old log's frames, all folded",
         {look(20, 1536), kRestarted},
         false,
         Digest{11, 42, 13},
         theLog(),
         Verdict::Adopted,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 1536), kBefore}, kRecorded);
        StagedFile file;
        file.checkpointing = c.checkpointing;
        file.content = c.content;
        file.frames = c.frames;
        file.still = c.still;
        EXPECT_EQ(judge.judge(c.now, file), c.verdict);
        EXPECT_EQ(file.digestsRead > 0, c.contentRead);
        // A copy is judged so for good; anything else is judged again from where it left the
        // record: a look adopted is the recorded look.
        file.digestsRead = 0;
        const Verdict again = judge.judge(c.now, file);
        if (c.verdict == Verdict::Copy)
            EXPECT_EQ(again, Verdict::Copy);
        else if (c.verdict == Verdict::Wait || c.verdict == Verdict::Unsteady)
            EXPECT_EQ(again, c.verdict);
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

// The look after this program's own change is its own only when the change explains it: the size
// is what the change makes of the recorded one, and the first chunk, which `cp` writes first, is
// as recorded unless the change wrote it. `cp` emptying the file during the change, or emptying it
// before a write that grew the file to the size it had, or writing its own first chunk, is not.
TEST(FileJudgeTest, ALookAfterAnOwnChangeIsOwnOnlyWhenTheChangeExplainsIt) {
    using Kind = file_watch::OwnChange::Kind;
    const off_t chunk = off_t(kDigestChunk);
    const std::optional<std::uint64_t> recordedFirst = kRecorded.front();
    const std::uint64_t zeros = file_watch::zeroHash();
    const struct {
        const char* name;
        file_watch::OwnChange change;
        off_t after; // the file's size after it
        std::optional<std::uint64_t> first;
        bool own;
    } cases[] = {
        {"a write within the file",
         {Kind::Write, chunk, 2 * chunk},
         3 * chunk,
         recordedFirst,
         true},
        {"a write past its end",
         {Kind::Write, 3 * chunk, 5 * chunk},
         5 * chunk,
         recordedFirst,
         true},
        {"a write, the file emptied", {Kind::Write, chunk, 2 * chunk}, 0, std::nullopt, false},
        {"a write into the emptied file, ending short of the size",
         {Kind::Write, chunk, 2 * chunk},
         2 * chunk,
         zeros,
         false},
        {"a write that grew the emptied file, its start zeros",
         {Kind::Write, 3 * chunk, 5 * chunk},
         5 * chunk,
         zeros,
         false},
        {"a write, the copy's first chunk", {Kind::Write, chunk, 2 * chunk}, 3 * chunk, 77, false},
        {"a write, the first chunk unreadable",
         {Kind::Write, chunk, 2 * chunk},
         3 * chunk,
         std::nullopt,
         false},
        // Nothing tells the copy from the write's own bytes there.
        {"a write of the first chunk", {Kind::Write, 0, chunk}, 3 * chunk, 77, true},
        {"a truncate", {Kind::Truncate, 2 * chunk, 2 * chunk}, 2 * chunk, recordedFirst, true},
        {"a truncate, the file emptied", {Kind::Truncate, 2 * chunk, 2 * chunk}, 0, zeros, false},
        {"a size hint that grew the file",
         {Kind::SizeHint, 8 * chunk, 8 * chunk},
         8 * chunk,
         recordedFirst,
         true},
        {"a size hint that left it",
         {Kind::SizeHint, 8 * chunk, 8 * chunk},
         3 * chunk,
         recordedFirst,
         true},
        {"a size hint, the file emptied",
         {Kind::SizeHint, 8 * chunk, 8 * chunk},
         0,
         std::nullopt,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 3 * chunk), kBefore}, kRecorded);
        EXPECT_EQ(judge.explains(c.change, c.after, c.first), c.own);
    }
    // Nothing known of the content: the size alone tells.
    FileJudge unread;
    unread.record({look(10, 3 * chunk), kBefore}, std::nullopt);
    EXPECT_TRUE(unread.explains({Kind::Write, chunk, 2 * chunk}, 3 * chunk, std::nullopt));
    EXPECT_FALSE(unread.explains({Kind::Write, chunk, 2 * chunk}, 0, std::nullopt));
}

// This program's own fold is recorded as what it wrote: the record then holds the log's frames up
// to the fold's end, whatever the file looks like when the fold lets go of its lock. A backup put
// back over it (the older version of a page that the fold wrote) is a copy, also when it landed
// before the fold's end was noted (right after its last sync) and the index now shows that end.
// The log started afresh by this program over a file as recorded holds no page of the file.
TEST(FileJudgeTest, OwnFoldsAndRestartsAreRecordedAsTheirs) {
    StagedFile file;
    file.content = Digest{11, 41, 13}; // page 2 as frame 90 left it: the backup
    {
        FileJudge judge;
        judge.record({look(10, 1536), kBefore}, kRecorded);
        judge.wrote(look(11, 1536), 1, Digest{42}); // the fold wrote frame 120's page 2
        // The backup landed after the fold's last write; the fold ends.
        judge.folded(kFolded);
        EXPECT_EQ(judge.judge({look(20, 1536), kFolded}, file), Verdict::Copy);
    }

    // A page of the old log, restored while the new log holds other frames, is a copy.
    LogFrames restarted = theLog();
    restarted.salt1 = kRestarted.salt1;
    restarted.salt2 = kRestarted.salt2;
    restarted.chunks = {{1, {{1, 55}}}};
    file.frames = restarted;
    file.content = Digest{11, 42, 13};
    FileJudge judge;
    judge.record({look(10, 1536), kFolded}, Digest{11, 41, 13});
    judge.restartedLog({look(10, 1536), kRestarted});
    EXPECT_EQ(judge.judge({look(20, 1536), kRestarted}, file), Verdict::Copy);
    // The same restart not noted: nothing can tell the old log's pages from a copy's.
    FileJudge unnoted;
    unnoted.record({look(10, 1536), kFolded}, Digest{11, 41, 13});
    EXPECT_EQ(unnoted.judge({look(20, 1536), kRestarted}, file), Verdict::Adopted);
}

// Another user folded the whole log and started it afresh, so the frames it folded are gone.
// When the record held every frame of the old log and the index counts no commit since but the
// new log's, none is missing: folds of the new log alone changed the file, and a page they do
// not explain is a copy's. Otherwise, or when the index's header was read while written, nothing
// can decide.
TEST(FileJudgeTest, AFreshLogDecidesWhenNoCommitWentElsewhere) {
    const Checkpoints allHeld{7, 8, 100, file_watch::Commits{20, 100}};
    // The new log: page 2 (chunk 1) written at its frame 1, a commit of a 3-page database.
    LogFrames fresh;
    fresh.pageSize = kDigestChunk;
    fresh.salt1 = 8;
    fresh.salt2 = 99;
    fresh.chunks[1] = {{1, 55}};
    fresh.commits = {{1, 3}};
    fresh.pagesAtCommit = 3;
    const auto index = [](std::uint32_t salt1, std::uint32_t commits, std::uint32_t lastFrame) {
        return Checkpoints{salt1, 99, 1, file_watch::Commits{commits, lastFrame}};
    };
    const struct {
        const char* name;
        Checkpoints holds;
        Checkpoints now;
        LogFrames log;
        Digest content;
        Verdict verdict;
    } cases[] = {
        {"the new log's page folded",
         allHeld,
         index(8, 21, 1),
         fresh,
         {11, 55, 13},
         Verdict::Adopted},
        {"a page no frame of the new log holds (a backup)",
         allHeld,
         index(8, 21, 1),
         fresh,
         {11, 41, 13},
         Verdict::Copy},
        {"a commit into the old log after the record",
         allHeld,
         index(8, 22, 1),
         fresh,
         {11, 41, 13},
         Verdict::Adopted},
        {"the record lacked the old log's last frames",
         {7, 8, 100, file_watch::Commits{20, 120}},
         index(8, 21, 1),
         fresh,
         {11, 41, 13},
         Verdict::Adopted},
        {"the index's header read while written",
         allHeld,
         {8, 99, 1, std::nullopt},
         fresh,
         {11, 41, 13},
         Verdict::Adopted},
        {"the index of another log than the one read",
         allHeld,
         index(9, 21, 1),
         fresh,
         {11, 41, 13},
         Verdict::Adopted},
        {"the log emptied after a fold of nothing new",
         allHeld,
         {8, 99, 0, file_watch::Commits{20, 0}},
         LogFrames{},
         {11, 41, 13},
         Verdict::Copy},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 1536), c.holds}, kRecorded);
        StagedFile file;
        file.content = c.content;
        file.frames = c.log;
        EXPECT_EQ(judge.judge({look(20, 1536), c.now}, file), c.verdict);
    }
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
    LogFrames restarted = theLog();
    restarted.salt1 = 8;
    const struct {
        const char* name;
        off_t chunks; // the file's size now
        Digest content;
        std::optional<LogFrames> frames;
        Verdict verdict;
    } cases[] = {
        {"a frame's page folded", 3, {11, 42, 13}, theLog(), Verdict::Adopted},
        {"grown, zeros, then a frame's page",
         5,
         {11, 12, 13, zeros, 44},
         theLog(),
         Verdict::Adopted},
        // A compaction folded and cut short at its truncate; a later commit grew the database.
        {"cut to an earlier commit since the record", 2, {40, 42}, theLog(), Verdict::Adopted},
        // Then grown again by a fold of a later commit, cut short before it wrote the pages.
        {"cut to an earlier commit since the record, then grown again",
         5,
         {40, 42, zeros, zeros, 44},
         theLog(),
         Verdict::Adopted},
        {"the version of a frame the record holds (a backup)",
         3,
         {11, 41, 13},
         theLog(),
         Verdict::Copy},
        {"cut to a commit the record holds",
         2,
         {40, 42},
         [] {
             LogFrames log = theLog();
             log.commits = {{90, 2}, {130, 5}};
             return log;
         }(),
         Verdict::Copy},
        {"shorter than any commit, the start as recorded", 1, {11}, theLog(), Verdict::Wait},
        {"a frame's page and one no frame holds", 3, {11, 42, 99}, theLog(), Verdict::Copy},
        {"a frame's bytes at another place", 3, {42, 12, 13}, theLog(), Verdict::Copy},
        {"zeros within the recorded size", 3, {11, zeros, 13}, theLog(), Verdict::Copy},
        {"no log", 3, {11, 42, 13}, LogFrames{}, Verdict::Copy},
        {"the log started afresh while read", 3, {11, 42, 13}, std::nullopt, Verdict::Wait},
        {"another log since the record", 3, {11, 77, 13}, restarted, Verdict::Adopted},
        // Being written over from its start: a fold of the other log would have written the
        // first page.
        {"the start as recorded, another log since the record", 1, {11}, restarted, Verdict::Wait},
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

// The first salt of the log that starts afresh after the log of `salt1` (the header's bytes).
std::uint32_t nextSalt(std::uint32_t salt1) {
    return htobe32(be32toh(salt1) + 1);
}

// Another copy of the program folded the log to its end, and the log started afresh since
// (several times, as often as it likes: each fold published what it left). A copy that
// recorded the file long before judges a change against that fold, not against its own record:
// the same bytes as its record are a backup, as is anything that neither the fold nor a frame of
// the log since explains; a fold the index counts past the published one, or a publication the
// index does not describe (torn, or put back with a backup), leaves the copy to its record.
TEST(FileJudgeTest, AChangeIsJudgedAgainstTheNewestFoldOfAnyCopy) {
    const std::uint32_t salt = 7;
    Published fold;
    fold.id = 5;
    fold.look = look(30, 1536);
    fold.holds = {salt, 8, 50, file_watch::Commits{29, 50}};
    fold.complete = true;
    const Digest folded{21, 22, 23};
    // The log started afresh after that fold: page 2 (chunk 1) written at its frame 1.
    LogFrames fresh;
    fresh.pageSize = kDigestChunk;
    fresh.salt1 = nextSalt(salt);
    fresh.salt2 = 77;
    fresh.chunks[1] = {{1, 55}};
    fresh.commits = {{1, 3}};
    fresh.pagesAtCommit = 3;
    const Checkpoints afresh{nextSalt(salt), 77, 0, file_watch::Commits{30, 1}};
    // Or the same log, folded in part: page 2 (chunk 1) written at frame 40, which the fold
    // wrote over, and at frame 60, after it.
    LogFrames same = theLog();
    same.salt1 = salt;
    same.salt2 = 8;
    same.chunks = {{1, {{40, 45}, {60, 62}}}};
    same.commits = {{40, 3}, {60, 3}};
    const Checkpoints inPart{salt, 8, 50, file_watch::Commits{31, 60}};
    Published partial = fold;
    partial.complete = false;
    const struct {
        const char* name;
        Published fold;
        std::optional<Digest> foldDigest;
        Checkpoints index;
        LogFrames log;
        Look now;
        Digest content;
        Verdict verdict;
        bool contentRead;
    } cases[] = {
        {"the file as the fold left it",
         fold,
         folded,
         afresh,
         fresh,
         look(30, 1536),
         {},
         Verdict::Adopted,
         false},
        {"its bytes under new times", fold, folded, afresh, fresh, look(40, 1536), folded,
         Verdict::Adopted, true},
        {"and a frame of the fresh log",
         fold,
         folded,
         afresh,
         fresh,
         look(40, 1536),
         {21, 55, 23},
         Verdict::Adopted,
         true},
        {"the bytes this copy recorded (a backup)", fold, folded, afresh, fresh, look(40, 1536),
         kRecorded, Verdict::Copy, true},
        {"the look and bytes this copy recorded (cp -p of a backup)", fold, folded, afresh, fresh,
         look(10, 1536), kRecorded, Verdict::Copy, true},
        {"an older backup",
         fold,
         folded,
         afresh,
         fresh,
         look(40, 1536),
         {11, 41, 13},
         Verdict::Copy,
         true},
        {"the fold's file without its end",
         fold,
         folded,
         afresh,
         fresh,
         look(40, 1024),
         {21, 22},
         Verdict::Wait,
         true},
        {"folded in part, a frame after it",
         partial,
         folded,
         inPart,
         same,
         look(40, 1536),
         {21, 62, 23},
         Verdict::Adopted,
         true},
        // The index counts the frame as folded, but the fold wrote the page's newer version.
        {"folded in part, a frame it passed over (a backup)",
         partial,
         folded,
         inPart,
         same,
         look(40, 1536),
         {21, 45, 23},
         Verdict::Copy,
         true},
        {"a fold of another program after it",
         fold,
         folded,
         {salt, 8, 60, file_watch::Commits{31, 60}},
         same,
         look(40, 1536),
         kRecorded,
         Verdict::Adopted,
         true},
        {"the log started afresh twice since it",
         fold,
         folded,
         {nextSalt(nextSalt(salt)), 9, 0, file_watch::Commits{32, 0}},
         LogFrames{},
         look(40, 1536),
         kRecorded,
         Verdict::Adopted,
         true},
        {"its digest torn", fold, std::nullopt, afresh, fresh, look(40, 1536), kRecorded,
         Verdict::Adopted, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 1536), kBefore}, kRecorded);
        StagedFile file;
        file.fold = c.fold;
        file.foldDigest = c.foldDigest;
        file.frames = c.log;
        file.content = c.content;
        const Sight now{c.now, c.index};
        EXPECT_EQ(judge.judge(now, file), c.verdict);
        EXPECT_EQ(file.digestsRead > 0, c.contentRead);
        if (c.verdict == Verdict::Adopted) {
            EXPECT_EQ(judge.digest(), c.contentRead ? c.content : *c.foldDigest);
            file.digestsRead = 0;
            EXPECT_EQ(judge.judge(now, file), Verdict::Same);
            EXPECT_EQ(file.digestsRead, 0);
        }
    }
}

// What this copy published is no news to it, and an unchanged file then takes in what the index
// counts; another copy's publication under the same look is taken without a read.
TEST(FileJudgeTest, ItsOwnPublicationIsNoNews) {
    Published fold;
    fold.id = 9;
    fold.look = look(10, 1536);
    fold.holds = kFolded;
    const Checkpoints moved{7, 8, 160, file_watch::Commits{40, 160}};
    for (const bool own : {true, false}) {
        SCOPED_TRACE(own ? "its own" : "another copy's");
        FileJudge judge;
        judge.record({look(10, 1536), kBefore}, kRecorded);
        if (own)
            judge.published(fold.id);
        StagedFile file;
        file.fold = fold;
        file.foldDigest = kRecorded;
        EXPECT_EQ(judge.judge({look(10, 1536), moved}, file), Verdict::Same);
        EXPECT_EQ(file.digestsRead, 0);
        EXPECT_EQ(judge.digest(), kRecorded);
        // The record now holds what the index counts: frame 120's page, which a fold from the
        // record's 100 frames could write, is no fold's now.
        file.content = Digest{11, 42, 13};
        EXPECT_EQ(judge.judge({look(20, 1536), moved}, file), Verdict::Copy);
    }
}

// This copy folded the whole log and published it; another copy's save started the log afresh.
// The record holds the fold, but not the log's commits then (the index's header was being
// written as it was read at the fold's end; a publication waits for them): the fold it published
// still tells a backup from the fresh log's pages.
TEST(FileJudgeTest, ABackupAfterItsOwnFoldAndAFreshLogIsACopy) {
    const Digest folded{21, 22, 23};
    Published fold;
    fold.id = 3;
    fold.look = look(30, 1536);
    fold.holds = {7, 8, 50, file_watch::Commits{29, 50}};
    fold.complete = true;
    LogFrames fresh;
    fresh.pageSize = kDigestChunk;
    fresh.salt1 = nextSalt(7);
    fresh.salt2 = 77;
    fresh.chunks[1] = {{1, 55}};
    fresh.commits = {{1, 3}};
    fresh.pagesAtCommit = 3;
    const Checkpoints afresh{nextSalt(7), 77, 0, file_watch::Commits{30, 1}};
    const struct {
        const char* name;
        Digest content;
        Verdict verdict;
    } cases[] = {{"a page of the fresh log folded", {21, 55, 23}, Verdict::Adopted},
                 {"a backup", kRecorded, Verdict::Copy}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({fold.look, Checkpoints{7, 8, 50, std::nullopt}}, folded);
        judge.published(fold.id);
        StagedFile file;
        file.fold = fold;
        file.frames = fresh;
        file.content = c.content;
        EXPECT_EQ(judge.judge({look(40, 1536), afresh}, file), c.verdict);
    }
}

} // namespace
