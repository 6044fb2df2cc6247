#pragma once

// The file as a test of the file judge stages it: what the judge asks of it, answered from what a
// case sets.
#include "platform/db/filejudge.h"

#include <optional>

namespace staged {

using file_watch::Digest;
using file_watch::FileJudge;
using file_watch::kDigestChunk;
using file_watch::LogFrames;
using file_watch::Look;
using file_watch::Published;
using file_watch::Sight;

// The log of salts 7 and 8 in chunks of one page: page 2 (chunk 1) written at frame 90, which the
// record holds, and again at frame 120 with page 1 (a compaction); page 5 (chunk 4) at frame 130.
// The database had 3 pages after frame 90, 2 after 120 and 5 after 130.
inline LogFrames theLog() {
    LogFrames log;
    log.pageSize = kDigestChunk;
    log.salt1 = 7;
    log.salt2 = 8;
    log.chunks[0] = {{120, 40}};
    log.chunks[1] = {{90, 41}, {120, 42}};
    log.chunks[4] = {{130, 44}};
    log.commits = {{90, 3}, {120, 2}, {130, 5}};
    log.pagesAtCommit = 5;
    return log;
}

// The file as the judge would find it, answering its questions from what a case sets.
struct StagedFile : FileJudge::File {
    bool checkpointing = false;    // another SQLite user folds its log now
    bool still = true;             // this program holds the index's write and checkpoint locks
    std::optional<Digest> content; // none: it changes while being read
    // The log's committed frames; none: the log started afresh while they were read.
    std::optional<LogFrames> frames = theLog();
    // The newest fold that another copy published, and its digest (none: it cannot be read).
    std::optional<Published> fold;
    std::optional<Digest> foldDigest;
    int digestsRead = 0;

    bool checkpointRunsElsewhere() override { return checkpointing; }
    std::optional<Digest> digest(const Look&) override {
        ++digestsRead;
        return content;
    }
    std::optional<LogFrames> committedFrames(const Sight&) override { return frames; }
    bool logHeldStill() override { return still; }
    std::optional<Published> published() override { return fold; }
    std::optional<Digest> publishedDigest(const Published&) override { return foldDigest; }
};

inline Look look(long modified, off_t size) {
    return {{modified, 0}, size};
}

} // namespace staged
