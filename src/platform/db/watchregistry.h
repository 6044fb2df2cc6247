#pragma once

#include "platform/db/filedigest.h"
#include "platform/db/fileid.h"
#include "platform/db/filejudge.h"
#include "platform/db/firstchunk.h"
#include "platform/db/watchstep.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <vector>

// Internal to the file watch (filewatch.cpp and the pieces it uses): the watch's record of the
// database files that handles of this program have open, by device and inode, and of each
// handle; how a file looks at its path now, and the judge's questions (see FileJudge::File)
// answered by the file and its log.
namespace file_watch {

struct WatchedFile;

// A database file that handles of this program have open, by its device and inode.
struct WatchedInode {
    FileId id;
    std::string path;                            // the path it was first opened by
    std::unique_ptr<file_digest::Reader> reader; // reads its content for the digest
    std::unique_ptr<FirstChunk> firstChunk;      // read after each own write; made at the first
    FileJudge judge;
    std::optional<timespec> lookedAt;     // when the path was last looked at, for a read
    std::string log, index;               // the paths of the log and of its index
    std::optional<FileId> logId, indexId; // the files this program's handles use there
    int indexFd = -1;              // a descriptor of the index that SQLite holds open, last found
    std::string kept;              // where the log was set aside
    int keptError = 0;             // why a log holding work could not be (errno)
    bool waitedToSetAside = false; // a wait for the index's locks to set the log aside ran out
    // The last judgement wanted the log held still and could not get the index's locks: the next
    // look takes them first.
    bool unsteady = false;
    std::vector<WatchedFile*> files; // the handles' files open on it
};

// SQLite's file object for a database file: ours first, the unix VFS's own after it.
struct WatchedFile {
    sqlite3_file base;
    const char* path = nullptr; // valid until the file closes
    WatchedInode* inode = nullptr;
    unsigned char* index = nullptr; // region 0 of the log's index while this handle maps it
    bool folds = false;             // it holds the checkpoint lock
    bool foldWrote = false;         // its fold wrote every page it writes (SQLite said so)
    bool foldFailed = false;        // a write of its fold failed: the fold stopped there
    bool writes = false;            // it holds the write lock
    // Its fold began over the file as recorded: what the index counts as folded at its end is in
    // the recorded content.
    bool foldsOverTheRecord = false;
    // The index when it took the write lock, which it holds: only its holder starts the log
    // afresh.
    std::optional<Checkpoints> atWriteLock;
    int map = -1; // its place in safe_map while it may map the file
    // The map as last reported to safe_map, for the check at each fetch.
    const unsigned char* mapBase = nullptr;
    long long mapLength = 0;
    int pagesOut = 0;               // pages of the map that SQLite holds now
    std::uint64_t faultsAtMap = 0;  // faults of its place when the map was last made
    std::uint64_t shortReads = 0;   // read calls that came up short of the file it knew
    std::uint64_t lossesAtRead = 0; // faults and short reads when its last read began

    sqlite3_file* real();
};

constexpr std::size_t kRealAt =
    (sizeof(WatchedFile) + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);

inline sqlite3_file* WatchedFile::real() {
    return reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(this) + kRealAt);
}

inline WatchedFile* watched(sqlite3_file* file) {
    return reinterpret_cast<WatchedFile*>(file);
}

struct Registry {
    std::mutex mutex;
    std::map<FileId, WatchedInode> inodes;
    sqlite3_vfs* base = nullptr; // the unix VFS
    std::function<void(Step)> onStep;
    std::function<void(const FileId&)> onLastClose; // see setOnLastClose
};

Registry& registry();

// The rest run with the registry's mutex held.

// A file of the unix VFS that reads `n` with read calls alone; null when it cannot be opened.
sqlite3_file* readerOf(WatchedInode& n);

WatchedInode* inodeOf(const FileId& id);

unsigned char* mappedIndex(const WatchedInode& n);

std::optional<Checkpoints> checkpointsOf(const WatchedInode& n);

// The file as its path shows it now; none when the path names another file or none (the
// connection's check of its path refuses what must be refused then).
std::optional<Sight> sightOf(const WatchedInode& n, const char* path);

// The judge's questions, answered by the file and its index.
class InodeFile final : public FileJudge::File {
public:
    // `still`: this program holds the index's write and checkpoint locks.
    InodeFile(WatchedInode& n, const char* path, bool still = false)
        : m_n(n)
        , m_path(path)
        , m_still(still) {}

    bool checkpointRunsElsewhere() override;
    std::optional<Digest> digest(const Look& look) override;
    std::optional<LogFrames> committedFrames(const Sight& now) override;
    bool logHeldStill() override { return m_still; }
    std::optional<Published> published() override;
    std::optional<Digest> publishedDigest(const Published& fold) override;

private:
    WatchedInode& m_n;
    const char* m_path;
    bool m_still;
};

} // namespace file_watch
