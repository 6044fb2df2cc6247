#include "platform/db/keptlog.h"

#include "platform/db/busy.h"
#include "platform/db/filejudge.h"
#include "platform/db/filewatch.h"
#include "platform/db/keptname.h"
#include "platform/db/readonlyfolder.h"
#include "platform/db/sqlitehandles.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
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

// The file at `path` as its metadata shows it; none when nothing is there.
std::optional<file_watch::Look> lookOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return file_watch::Look::of(st);
}

// What wholeOnItsOwn finds of the file at `path` once it holds still: a copy is found as soon as
// it differs from the file, also while another program still writes it (`cp` grows it write by
// write), and what was read of it then is neither whole nor damaged. Checked again while the file
// changed during the check or a moment after it; none when it does not hold still in the busy
// timeout.
std::optional<bool> wholeOnceStill(const std::string& path,
                                   const std::function<void(int, int)>& report) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kBusyMs);
    do {
        const auto before = lookOf(path);
        const std::optional<bool> whole = wholeOnItsOwn(path, report);
        std::this_thread::sleep_for(std::chrono::milliseconds(kStillMs));
        if (before == lookOf(path))
            return whole;
    } while (std::chrono::steady_clock::now() < giveUp);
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
