#include "platform/db/logaside.h"

#include "platform/db/keptname.h"
#include "platform/db/walindex.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace file_watch {

namespace {

// What a log set aside is in its name, and the name's ending (see keptName).
constexpr const char* kLogSetAside = "保留的日志 ";
constexpr const char* kLogEnding = "）.vnd-wal";

// The log set aside by another copy of the program, found by its file.
std::string findSetAside(const std::string& log, const FileId& id) {
    const std::string folder = folderOf(log);
    const std::string prefix = std::string(kNamed) + kLogSetAside;
    std::string found;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string path = folder + '/' + entry->d_name;
            if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
                FileId::at(path) == id) {
                found = path;
                break;
            }
        }
        ::closedir(dir);
    }
    return found;
}

// The write and checkpoint locks of the log's index, held by this program while it judges a copy
// and sets the log aside. Another SQLite user writes frames into the log (or starts it afresh)
// only under the first and folds the log only under the second; another copy of the program,
// once it holds either, looks whether its log is still at its path (see tookLock): no frame goes
// into a log set aside, and none from it into the file. A lock that a handle of this program
// holds is the process's already; the others are taken through a handle that has the index open
// (SQLite's own bookkeeping of the process's locks), checkpoint lock first as SQLite takes them,
// each tried once: the registry's mutex is held, and whoever waits does so without it (see
// setLogAside), so another copy that found the copy too and holds the other lock is no deadlock.
class IndexLocks {
public:
    explicit IndexLocks(const WatchedInode& n) {
        bool held[2] = {false, false};
        for (const WatchedFile* f : n.files) {
            held[0] = held[0] || f->folds;
            held[1] = held[1] || f->writes;
            if (f->index && !m_through)
                m_through = const_cast<WatchedFile*>(f)->real();
        }
        // No handle maps the index: the last close, under the file's exclusive lock, where no
        // other user has the file open.
        if (!m_through)
            return;
        const int locks[2] = {wal_index::kCheckpointLock, wal_index::kWriteLock};
        for (int i = 0; i < 2 && m_held; ++i) {
            if (held[i])
                continue;
            if (lock(locks[i], SQLITE_SHM_LOCK) == SQLITE_OK)
                m_taken.push_back(locks[i]);
            else
                m_held = false;
        }
    }
    ~IndexLocks() {
        for (auto it = m_taken.rbegin(); it != m_taken.rend(); ++it)
            lock(*it, SQLITE_SHM_UNLOCK);
    }
    IndexLocks(const IndexLocks&) = delete;
    IndexLocks& operator=(const IndexLocks&) = delete;

    bool held() const { return m_held; }

private:
    int lock(int which, int how) {
        return m_through->pMethods->xShmLock(m_through, which, 1, how | SQLITE_SHM_EXCLUSIVE);
    }

    sqlite3_file* m_through = nullptr;
    std::vector<int> m_taken;
    bool m_held = true;
};

// Sets the log of `n` aside where no one replays it into the file now at the path (see
// moveLogAside); the caller holds the index's write and checkpoint locks while the log is at its
// path. A log no longer there is found where another copy set it.
void moveAside(WatchedInode& n) {
    if (n.kept.empty() && n.logId)
        n.kept = moveLogAside(n.log, *n.logId, n.index, n.indexId, &n.keptError);
}

} // namespace

std::string moveLogAside(const std::string& log, const FileId& logId, const std::string& index,
                         const std::optional<FileId>& indexId, int* error) {
    *error = 0;
    std::string kept;
    struct stat st {};
    if (::stat(log.c_str(), &st) == 0 && FileId::of(st) == logId) {
        if (st.st_size > 0) {
            const std::string name = keptName(log, kLogSetAside, kLogEnding);
            if (::rename(log.c_str(), name.c_str()) != 0) {
                *error = errno; // the log stays, and its index with it
                return kept;
            }
            kept = name;
        }
    } else {
        kept = findSetAside(log, logId);
    }
    // The log goes first: the other way round, a new index would be made from the old log.
    if (indexId && FileId::at(index) == indexId)
        ::unlink(index.c_str());
    return kept;
}

std::string setAside(WatchedInode& n) {
    if (!n.kept.empty() || !n.logId)
        return n.kept;
    std::optional<IndexLocks> locks;
    if (FileId::at(n.log) == n.logId)
        locks.emplace(n);
    if (locks && !locks->held())
        n.keptError = EBUSY;
    else
        moveAside(n);
    return n.kept;
}

bool logTaken(WatchedInode& n, const char* path) {
    if (!n.logId || FileId::at(n.log) == n.logId)
        return false;
    if (!n.judge.changed() && sightOf(n, path)) {
        n.judge.foundElsewhere();
        setAside(n);
    }
    return true;
}

Verdict judgedStill(WatchedInode& n, const char* path) {
    const IndexLocks locks(n);
    n.unsteady = !locks.held();
    if (n.unsteady)
        return Verdict::Wait;
    const std::optional<Sight> sight = sightOf(n, path);
    if (!sight)
        return Verdict::Wait;
    InodeFile file(n, path, true);
    const Verdict verdict = n.judge.judge(*sight, file);
    if (verdict == Verdict::Copy)
        moveAside(n);
    return verdict == Verdict::Unsteady ? Verdict::Wait : verdict;
}

} // namespace file_watch
