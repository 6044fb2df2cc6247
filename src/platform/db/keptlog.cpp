#include "platform/db/keptlog.h"

#include "platform/db/busy.h"
#include "platform/db/filedigest.h"
#include "platform/db/filejudge.h"
#include "platform/db/filewatch.h"
#include "platform/db/keptname.h"
#include "platform/db/readonlyfolder.h"
#include "platform/db/sqlitehandles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace kept_log {

namespace {

struct Record {
    Kept kept;
    bool told = false;
};

struct Registry {
    std::mutex mutex;
    std::map<FileId, Record> records;                        // of files open in the program
    std::function<void(int total, int index)> checkProgress; // see setOnCheckProgress
};

Registry& registry() {
    // Never destroyed: handles closed by static objects settle after it would be. A record is
    // kept only while the program has its file open: once the last handle closes, another file
    // may get the same device and inode.
    static Registry* const r = [] {
        file_watch::setOnLastClose(forget);
        return new Registry;
    }();
    return *r;
}

// Saves a complete copy of the database of `db` (its committed work, the log's included) as
// `target`, a new file readable by the user alone; on failure removes what it wrote and gives the
// system's reason (errno), or -1 when there is none.
bool saveCopy(sqlite3* db, const std::string& target, int* error) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    ::close(fd);
    // What is not committed was refused: the copy holds what was saved.
    if (!sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3* out = nullptr;
    int rc = sqlite3_open_v2(target.c_str(), &out, SQLITE_OPEN_READWRITE, "unix");
    if (rc == SQLITE_OK) {
        sqlite3_backup* backup = sqlite3_backup_init(out, "main", db, "main");
        rc = backup ? sqlite3_backup_step(backup, -1) : SQLITE_ERROR;
        if (sqlite3_backup_finish(backup) != SQLITE_OK)
            rc = SQLITE_ERROR;
    }
    *error = out && sqlite3_system_errno(out) ? sqlite3_system_errno(out) : -1;
    if (sqlite3_close(out) != SQLITE_OK)
        rc = SQLITE_ERROR;
    if (rc == SQLITE_DONE)
        return true;
    ::unlink(target.c_str());
    return false;
}

// Whether the file, open in this program, still has a name in some folder (it was moved, not
// removed or renamed over). True when it cannot be told. The program's own descriptors of the
// file tell its links, also once it has no name.
bool stillNamed(const FileId& file) {
    bool unknown = false;
    const std::optional<struct stat> open =
        openedFile([&](const struct stat& st) { return FileId::of(st) == file; }, &unknown);
    return unknown || !open || open->st_nlink > 0;
}

const char* copyKind(Taken how) {
    switch (how) {
    case Taken::Removed:
        return "被删除时保存的副本 ";
    case Taken::MovedAway:
        return "被移走时保存的副本 ";
    case Taken::Relinked:
        return "链接改变时保存的副本 ";
    default:
        return "被替换时保存的副本 ";
    }
}

// Folds the log of `db` into the handle's own file and empties the log, waiting for no reader;
// whether all of it was folded. Nothing in the file changes in content.
bool foldLog(sqlite3* db) {
    waitForLocks(db, 0);
    int logged = -1, folded = -1;
    const int rc =
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logged, &folded);
    waitForLocks(db, kBusyMs);
    return rc == SQLITE_OK && logged == folded;
}

// SQLite's steps of the check between two reports of its progress: a few milliseconds' work.
constexpr int kStepsPerReport = 10000;
// Pages the whole check reads from the file per page of it, for the progress shown: after a first
// pass over every page, it looks each row of a table up in every index of the table, reading the
// index's pages again and again. Its time goes with these reads, some 18 to 26 a page in the
// largest generated team databases.
constexpr int kReadsPerPage = 22;

// The progress of one check of the file of `db`, reported to `report` from step 0 on as SQLite
// steps the check, estimated from the pages it read and the file's pages; `pages` of `pages` when
// it goes.
class CheckProgress {
public:
    CheckProgress(sqlite3* db, const std::function<void(int, int)>& report, int pages)
        : m_db(db)
        , m_report(report)
        , m_pages(report && pages > 0 ? pages : 0) {
        if (m_pages == 0)
            return;
        m_report(m_pages, 0);
        sqlite3_progress_handler(m_db, kStepsPerReport, step, this);
    }
    ~CheckProgress() {
        if (m_pages == 0)
            return;
        sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
        m_report(m_pages, m_pages);
    }
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;

private:
    static int step(void* context) {
        auto* self = static_cast<CheckProgress*>(context);
        int read = 0, highest = 0;
        sqlite3_db_status(self->m_db, SQLITE_DBSTATUS_CACHE_MISS, &read, &highest, 0);
        // A check that runs past the estimate stays short of the whole until it ends.
        self->m_report(self->m_pages, std::min(self->m_pages - 1, read / kReadsPerPage));
        return 0;
    }

    sqlite3* m_db;
    const std::function<void(int, int)>& m_report;
    int m_pages; // 0: nothing reported
};

// The pages of the database of `db`; 0 when they cannot be read.
int pageCount(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &raw, nullptr);
    const StatementPtr stmt(raw);
    return stmt && sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int(stmt.get(), 0) : 0;
}

// Whether the database file at `path`, read as it stands without its log or the log's index
// (immutable: no lock, no index made), passes SQLite's whole check; none when it cannot be read.
// The whole check, not the quick one: a file whose pages are each well formed may still hold an
// index that misses rows of its table, which only a check of every index against it finds.
// Its progress goes to `report` (see setOnCheckProgress).
std::optional<bool> wholeOnItsOwn(const std::string& path,
                                  const std::function<void(int, int)>& report) {
    sqlite3* raw = nullptr;
    const QByteArray uri = read_only_folder::unchangedUri(QFile::decodeName(path.c_str()));
    int rc = sqlite3_open_v2(uri.constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, "unix");
    const std::unique_ptr<sqlite3, SqliteCloser> db(raw);
    sqlite3_stmt* raw_stmt = nullptr;
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db.get(), "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr);
    // Preparing the check reads the file's first page and its schema.
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v2(db.get(), "PRAGMA integrity_check(1)", -1, &raw_stmt, nullptr);
    const StatementPtr stmt(raw_stmt);
    if (rc == SQLITE_OK) {
        const CheckProgress progress(db.get(), report, pageCount(db.get()));
        rc = sqlite3_step(stmt.get());
    }
    if (rc == SQLITE_ROW) {
        const auto* said = reinterpret_cast<const char*>(sqlite3_column_text(stmt.get(), 0));
        return said && std::strcmp(said, "ok") == 0;
    }
    // A file that SQLite cannot read as a database is no whole one.
    const int primary = rc & 0xff;
    if (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB)
        return false;
    return std::nullopt;
}

// How long a file checked on its own must hold still after the check (see wholeOnceStill); a
// writer held up longer within one write goes unseen.
constexpr int kStillMs = 50;
// How long a copy still short of the size its header names may go without growing before the
// wait for it gives up: as long as a lock is waited for. A slow disk pauses between writes far
// longer than kStillMs, but not for seconds.
constexpr int kCopyStallMs = kBusyMs;
// How long a copy that keeps growing toward that size is waited for at most: a team database of
// some hundred MB written to a disk of a few MB a second. The user waits for the message
// meanwhile, while the status bar shows the check about to begin.
constexpr int kCopyLongestMs = 60000;

// The file at `path` as its metadata shows it; none when nothing is there.
std::optional<file_watch::Look> lookOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return file_watch::Look::of(st);
}

// The database's size that the header of the file names (SQLite's file format).
struct NamedSize {
    std::uint32_t pageSize = 0, pages = 0;
    off_t bytes() const { return off_t(pageSize) * off_t(pages); }
};

// The size the header of the database file at `path` names, which a copy has once it is written
// whole; none when the header cannot be read or does not vouch for the size: SQLite takes it as
// valid only while the change counter (bytes 24..27) equals the number at bytes 92..95, which a
// program older than SQLite 3.7.0 does not keep. Read through the unix VFS, which keeps the
// program's locks of the file.
std::optional<NamedSize> sizeItsHeaderNames(const std::string& path) {
    const std::unique_ptr<file_digest::Reader> file =
        file_digest::Reader::open(sqlite3_vfs_find("unix"), path.c_str());
    unsigned char header[100];
    if (!file ||
        file->file()->pMethods->xRead(file->file(), header, sizeof header, 0) != SQLITE_OK ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return std::nullopt;
    const auto number = [&](int at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16 |
               std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    NamedSize named;
    named.pageSize = std::uint32_t(header[16]) << 8 | header[17];
    if (named.pageSize == 1)
        named.pageSize = 65536;
    named.pages = number(28);
    const bool powerOfTwo = (named.pageSize & (named.pageSize - 1)) == 0;
    if (named.pageSize < 512 || !powerOfTwo || named.pages == 0 || number(24) != number(92))
        return std::nullopt;
    return named;
}

// What the user is shown of one wait for a copy and its checks (see setOnCheckProgress): a copy
// still being written shows as the check's first step until the check begins, and whatever was
// shown ends with its whole, also when no check ended it (the wait gave up, or the file could
// not be opened).
class ShownProgress {
public:
    explicit ShownProgress(const std::function<void(int, int)>& report)
        : m_report(report) {
        if (m_report)
            m_forward = [this](int total, int index) { show(total, index); };
    }
    ~ShownProgress() {
        if (m_index < m_total)
            m_report(m_total, m_total);
    }
    ShownProgress(const ShownProgress&) = delete;
    ShownProgress& operator=(const ShownProgress&) = delete;

    // Where the check reports its progress; empty when no one is told.
    const std::function<void(int, int)>& forward() const { return m_forward; }
    // A copy of `pages` pages is still being written: shown once until a check reports.
    void waiting(std::uint32_t pages) {
        if (m_forward && m_index == m_total)
            show(int(std::min<std::uint32_t>(pages, INT_MAX)), 0);
    }

private:
    void show(int total, int index) {
        m_report(total, index);
        m_total = total;
        m_index = index;
    }

    const std::function<void(int, int)>& m_report;
    std::function<void(int, int)> m_forward;
    int m_total = 0, m_index = 0; // the last shown
};

// What wholeOnItsOwn finds of the file at `path` once the copy that another program writes there
// is done with it: a copy is found as soon as it differs from the file, also while `cp` still
// grows it write by write, and what was read of it then is neither whole nor damaged. A file
// shorter than its header names is still being written: waited for while it grows, up to
// kCopyLongestMs, and kCopyStallMs past its last growth. Otherwise the file must hold still:
// checked again while it changed during the check or a moment after it, up to the busy timeout
// (or kBusyMs past the copy's last growth). None when the wait gives up: a copy held up or cut
// short may still be whole or damaged once it ends.
std::optional<bool> wholeOnceStill(const std::string& path,
                                   const std::function<void(int, int)>& report) {
    using Clock = std::chrono::steady_clock;
    using std::chrono::milliseconds;
    const Clock::time_point start = Clock::now();
    Clock::time_point giveUp = start + milliseconds(kBusyMs);
    ShownProgress shown(report);
    off_t grown = -1; // the copy's size when it was last seen short
    do {
        const auto before = lookOf(path);
        const std::optional<NamedSize> named = before ? sizeItsHeaderNames(path) : std::nullopt;
        if (named && before->size < named->bytes()) {
            shown.waiting(named->pages);
            if (before->size > grown) {
                grown = before->size;
                giveUp = std::min(Clock::now() + milliseconds(kCopyStallMs),
                                  start + milliseconds(kCopyLongestMs));
            }
            std::this_thread::sleep_for(milliseconds(kStillMs));
            continue;
        }
        const std::optional<bool> whole = wholeOnItsOwn(path, shown.forward());
        std::this_thread::sleep_for(milliseconds(kStillMs));
        if (before == lookOf(path))
            return whole;
    } while (Clock::now() < giveUp);
    return std::nullopt;
}

} // namespace

Kept keepWhatWasTaken(sqlite3* db, const FileId& file, const std::string& path) {
    std::lock_guard lock(registry().mutex);
    Kept& kept = registry().records[file].kept;
    kept.file = file;
    // Another file at the path now, or none: no one may replay the log there.
    const auto withLogAside = [&] {
        if (kept.log.empty())
            kept.log = file_watch::setLogAside(file);
        kept.logLeft = kept.log.empty() ? file_watch::logNotSetAside(file, &kept.logError) : "";
        return kept;
    };
    if (file_watch::foundChanged(file)) {
        kept.how = Taken::WrittenOver;
        withLogAside();
        // Checked once, with the log aside: what the user is told of the file now at the path.
        if (!kept.whole)
            kept.whole = wholeOnceStill(path, registry().checkProgress);
        return kept;
    }
    // SQLite opens a file by its path with every link resolved, and keeps its log beside that
    // path: when that path still names the file, only a link on the way to it changed.
    const char* resolved = sqlite3_db_filename(db, "main");
    const bool relinked = resolved && *resolved && FileId::at(resolved) == file;
    if (relinked || stillNamed(file)) {
        kept.how = relinked ? Taken::Relinked : Taken::MovedAway;
        if (relinked)
            kept.linked = resolved;
        // Once folded, the file holds everything wherever it was moved. Otherwise it still needs
        // its log, which stays where it is; the copy holds everything meanwhile, and the fold is
        // tried again at the next call (a writer of this program may hold the log's lock now): the
        // log must not stay beside the file now at the path, which would take its pages.
        if (kept.folded || foldLog(db)) {
            kept.folded = true;
            return kept;
        }
    } else {
        kept.how = FileId::at(path) ? Taken::MovedOver : Taken::Removed;
    }
    if (kept.copy.empty()) {
        const std::string target = file_watch::keptName(path, copyKind(kept.how), "）.vnd");
        if (saveCopy(db, target, &kept.copyError)) {
            kept.copy = target;
            kept.copyError = 0;
        }
    }
    return kept.how == Taken::MovedAway || kept.how == Taken::Relinked ? kept : withLogAside();
}

void setOnCheckProgress(std::function<void(int total, int index)> report) {
    std::lock_guard lock(registry().mutex);
    registry().checkProgress = std::move(report);
}

bool toldOnce(const FileId& file) {
    std::lock_guard lock(registry().mutex);
    return std::exchange(registry().records[file].told, true);
}

void forget(const FileId& file) {
    std::lock_guard lock(registry().mutex);
    registry().records.erase(file);
}

} // namespace kept_log
