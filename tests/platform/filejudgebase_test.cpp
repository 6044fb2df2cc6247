// What the file judge holds a changed file to: the newest publication of a copy of the program
// only while SQLite's own counters in the index show it to be the newest state of the file (the
// change counter, which moves by one at each commit, and the counts of frames), else its own
// record, judged as if no copy published anything.
#include "platform/db/filejudge.h"
#include "stagedfile.h"

#include <cstdint>
#include <endian.h>
#include <gtest/gtest.h>
#include <optional>

namespace {

using file_watch::Checkpoints;
using file_watch::Commits;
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

const Digest kRecorded{11, 12, 13};
// The record held every frame of the log of salts 7 and 8, at the index's 20th commit.
const Checkpoints kAllHeld{7, 8, 100, Commits{20, 100}};
const Digest kFolded{21, 22, 23};

// A fold of all of the log of salts 7 and 8 at the 25th commit: the file then was kFolded.
Published foldOfAll() {
    Published fold;
    fold.id = 5;
    fold.look = look(30, 1536);
    fold.holds = {7, 8, 150, Commits{25, 150}};
    fold.complete = true;
    return fold;
}

// A log of the salts `salt1` and `salt2` whose frame 1, its one commit, wrote `hash` at chunk 1.
LogFrames oneCommit(std::uint32_t salt1, std::uint32_t salt2, std::uint64_t hash = 55) {
    LogFrames log;
    log.pageSize = kDigestChunk;
    log.salt1 = salt1;
    log.salt2 = salt2;
    log.chunks[1] = {{1, hash}};
    log.commits = {{1, 3}};
    log.pagesAtCommit = 3;
    return log;
}

// The first salt of the log that a writer starts afresh after the log of `salt1`, by SQLite's
// walRestartHdr (the header's bytes); after a TRUNCATE fold, a handle that never started a log
// itself draws both salts afresh instead.
std::uint32_t nextSalt(std::uint32_t salt1) {
    return htobe32(be32toh(salt1) + 1);
}

// Each case: what the record holds, the newest publication, the index and log now, and the
// file's look and content; the base the judgement must take shows in its verdict.
TEST(FileJudgeBaseTest, APublicationIsTheBaseOnlyWhileTheIndexShowsItNewest) {
    const std::uint32_t next = nextSalt(7);
    const std::uint32_t drawn1 = 0x6e2fab92, drawn2 = 0x0c2f60e1; // drawn afresh
    Published cutShort = foldOfAll(); // by a reader: the log went on past its count
    cutShort.holds.commits = Commits{25, 170};
    Published unended = foldOfAll(); // its copy ended before the truncate and sync after it
    unended.complete = false;
    Published pastIndex = foldOfAll(); // its copy ended before SQLite counted the fold
    pastIndex.holds.commits = Commits{25, 170};
    LogFrames sameLog = staged::theLog();
    sameLog.chunks = {{1, {{90, 41}, {130, 46}}}};
    sameLog.commits = {{90, 3}, {130, 3}, {170, 3}};
    // A copy took a backup {31, 32, 33} where it could not decide, saved page 2 and folded it.
    Published overBackup;
    overBackup.id = 8;
    overBackup.look = look(50, 1536);
    overBackup.holds = {drawn1, drawn2, 1, Commits{21, 1}};
    overBackup.complete = true;
    overBackup.proven = false;
    const Digest backupFolded{31, 55, 33};
    // The record, taken after the current log's first commit, and a fold counted before it.
    Published older = foldOfAll();
    older.holds.commits = Commits{29, 150};
    const struct {
        const char* name;
        Checkpoints holds; // the record's
        Published fold;
        Digest foldDigest;
        Checkpoints index;
        LogFrames log;
        Look now;
        Digest content;
        Verdict verdict;
    } cases[] = {
        // Copy A folded all while the sqlite3 tool read; B's save went into that log, and the
        // tool folded it with TRUNCATE: a commit since the fold is in no log.
        {"frames folded by another program after it, the log emptied",
         kAllHeld,
         foldOfAll(),
         kFolded,
         {next, 71, 0, Commits{26, 0}},
         LogFrames{},
         look(40, 1536),
         {21, 66, 23},
         Verdict::Adopted},
        {"the log emptied with no commit since it",
         kAllHeld,
         foldOfAll(),
         kFolded,
         {next, 71, 0, Commits{25, 0}},
         LogFrames{},
         look(40, 1536),
         {21, 66, 23},
         Verdict::Copy},
        // A TRUNCATE fold, then a save of a handle that never started a log itself.
        {"a log of salts drawn afresh holds every commit since it (a backup)",
         kAllHeld,
         foldOfAll(),
         kFolded,
         {drawn1, drawn2, 0, Commits{26, 1}},
         oneCommit(drawn1, drawn2),
         look(40, 1536),
         kRecorded,
         Verdict::Copy},
        {"a log of salts drawn afresh holds every commit since it (its page folded)",
         kAllHeld,
         foldOfAll(),
         kFolded,
         {drawn1, drawn2, 1, Commits{26, 1}},
         oneCommit(drawn1, drawn2),
         look(40, 1536),
         {21, 55, 23},
         Verdict::Adopted},
        {"a commit since it that no log holds",
         kAllHeld,
         foldOfAll(),
         kFolded,
         {drawn1, drawn2, 0, Commits{27, 1}},
         oneCommit(drawn1, drawn2),
         look(40, 1536),
         kRecorded,
         Verdict::Adopted},
        {"a fresh log after a fold cut short",
         kAllHeld,
         cutShort,
         kFolded,
         {drawn1, drawn2, 0, Commits{26, 1}},
         oneCommit(drawn1, drawn2),
         look(40, 1536),
         kRecorded,
         Verdict::Adopted},
        {"a fresh log after a fold that did not end",
         kAllHeld,
         unended,
         kFolded,
         {drawn1, drawn2, 0, Commits{26, 1}},
         oneCommit(drawn1, drawn2),
         look(40, 1536),
         kRecorded,
         Verdict::Adopted},
        // Its count is not relied on past the index's: the next fold writes from there again.
        {"a page of a frame it counts and the index does not",
         kAllHeld,
         pastIndex,
         kFolded,
         {7, 8, 120, Commits{27, 170}},
         sameLog,
         look(40, 1536),
         {21, 46, 23},
         Verdict::Adopted},
        {"put back with a backup, counted before the record",
         {drawn1, drawn2, 0, Commits{30, 1}},
         older,
         kFolded,
         {drawn1, drawn2, 0, Commits{30, 1}},
         oneCommit(drawn1, drawn2),
         older.look,
         kFolded,
         Verdict::Copy},
        {"a fold over a change taken unproven, the record whole",
         kAllHeld,
         overBackup,
         backupFolded,
         {drawn1, drawn2, 1, Commits{21, 1}},
         oneCommit(drawn1, drawn2),
         overBackup.look,
         backupFolded,
         Verdict::Copy},
        {"a fold over a change taken unproven, the record not whole",
         kAllHeld,
         overBackup,
         backupFolded,
         {drawn1, drawn2, 1, Commits{25, 1}},
         oneCommit(drawn1, drawn2),
         overBackup.look,
         backupFolded,
         Verdict::Adopted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FileJudge judge;
        judge.record({look(10, 1536), c.holds}, kRecorded);
        StagedFile file;
        file.fold = c.fold;
        file.foldDigest = c.foldDigest;
        file.frames = c.log;
        file.content = c.content;
        EXPECT_EQ(judge.judge({c.now, c.index}, file), c.verdict);
    }
}

// A publication whose look the file has is taken only with its digest read whole: one that does
// not add up leaves the copy to its record, which reads the file.
TEST(FileJudgeBaseTest, APublicationIsNeverTakenOnItsLookAlone) {
    const Published fold = foldOfAll();
    const Checkpoints index{7, 8, 150, Commits{25, 150}};
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "its digest read" : "its digest torn");
        FileJudge judge;
        judge.record({look(10, 1536), kAllHeld}, kRecorded);
        StagedFile file;
        file.fold = fold;
        if (readable)
            file.foldDigest = kFolded;
        file.content = kRecorded; // a backup with the fold's times (cp -p)
        EXPECT_EQ(judge.judge({fold.look, index}, file), Verdict::Adopted);
        EXPECT_EQ(file.digestsRead, readable ? 0 : 1);
        EXPECT_EQ(judge.digest(), readable ? kFolded : kRecorded);
    }
}

} // namespace
