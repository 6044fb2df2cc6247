#include "platform/db/connection.h"

#include "platform/cpu/vectorstate.h"
#include "platform/db/busy.h"
#include "platform/db/dialect.h"
#include "platform/db/fileid.h"
#include "platform/db/filemode.h"
#include "platform/db/filewatch.h"
#include "platform/db/keptlog.h"
#include "platform/db/namedtables.h"
#include "platform/db/readonlyfolder.h"
#include "platform/db/recordset.h"
#include "platform/db/safemap.h"
#include "platform/db/storageerror.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <map>
#include <mutex>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

void StatementFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

namespace {

// The file a path names now: a handle kept for a path serves again only while the path still
// names the file it was opened on.
bool regularFile(const QString& path, FileId* id, struct stat* found = nullptr) {
    struct stat st {};
    if (path.trimmed().isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 ||
        !S_ISREG(st.st_mode))
        return false;
    *id = {st.st_dev, st.st_ino};
    if (found)
        *found = st;
    return true;
}

// The files the program's handles have open, by path. SQLite keeps a database's log and the
// log's index beside it, under names made from its path, and a handle keeps using them after
// another file has taken the path (a backup put back by another program): a handle opened on
// that other file would read the first file's pages from the log, and the log's next fold would
// write them into it. So a path is opened only while no handle is open there on another file.
struct OpenedFile;

class OpenFiles {
public:
    // Counts `handle`, opened on `file` at `path`; false, counting nothing, while handles are
    // open there on another file. `*unchanging` is how the first handle reads the file (see
    // read_only_folder): later ones read it as that one does, whatever the folder allows now, as
    // a handle that reads the file as unchanging would miss what another writes.
    bool admit(const QString& path, const FileId& file, OpenedFile* handle, bool* unchanging) {
        std::lock_guard lock(m_mutex);
        Entry& entry = m_open[path];
        if (!entry.handles.empty() && !(entry.file == file))
            return false;
        if (entry.handles.empty())
            entry.unchanging = *unchanging;
        *unchanging = entry.unchanging;
        entry.file = file;
        entry.handles.push_back(handle);
        return true;
    }
    void release(const QString& path, OpenedFile* handle) {
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(path);
        if (it != m_open.end() && std::erase(it->second.handles, handle) &&
            it->second.handles.empty())
            m_open.erase(it);
    }
    // A handle open at `path`, and its file; null when none.
    OpenedFile* anyAt(const QString& path, FileId* file) {
        std::lock_guard lock(m_mutex);
        const auto it = m_open.find(path);
        if (it == m_open.end())
            return nullptr;
        *file = it->second.file;
        return it->second.handles.front();
    }

private:
    struct Entry {
        FileId file;
        std::vector<OpenedFile*> handles;
        bool unchanging = false;
    };
    std::mutex m_mutex;
    std::map<QString, Entry> m_open;
};

OpenFiles& openFiles() {
    // Never destroyed: handles kept or held by static objects close after it would be.
    static OpenFiles* const files = new OpenFiles;
    return *files;
}

// What a read-write handle opened, counted in OpenFiles while the handle is open. The handle
// owns it as its commit hook's data.
struct OpenedFile {
    OpenedFile(const QString& p, const FileId& f)
        : path(p)
        , file(f) {}
    ~OpenedFile() { openFiles().release(path, this); }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    QString path;
    FileId file;
    sqlite3* db = nullptr; // set once open
};

// Whether `path` still names `file`, as this program left it: a backup copied over it in place
// is another file (see file_watch).
bool stillAt(const QString& path, const FileId& file) {
    FileId now;
    struct stat st {};
    return regularFile(path, &now, &st) && now == file && !file_watch::changedByOthers(st);
}

// SQLite's commit hook: a write transaction whose file is no longer at its path is rolled back
// (SQLITE_CONSTRAINT_COMMITHOOK). Its pages would go into the log beside the path, where the
// file now there reads them as its own. Statements prepared before the file was replaced (a
// copy's writer, a transaction begun earlier) are stopped here.
// A transaction whose reads lost bytes of the file (see file_watch::lostBytesInRead) read zeros
// for them: its writes are rolled back too.
int refuseMovedCommit(void* opened) {
    const auto* file = static_cast<const OpenedFile*>(opened);
    if (safe_map::faultCount() != 0 && file_watch::lostBytesInRead(file->db))
        return 1;
    return stillAt(file->path, file->file) ? 0 : 1;
}

// The error of a file taken from under the program; the user hears of it now.
ComError takenError(const QString& path, const kept_log::Kept& kept, const QString& source) {
    kept_log::toldOnce(kept.file);
    return storage::TakenError(path, kept, source);
}

std::string localPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Keeps what was saved in the file of the handles open at `path` once the path no longer names
// it, or it was written over there (see kept_log::keepWhatWasTaken); none while it is where it
// was.
std::optional<kept_log::Kept> keepWhatWasTakenAt(const QString& path) {
    FileId file;
    const OpenedFile* opened = openFiles().anyAt(path, &file);
    if (!opened || stillAt(path, file))
        return std::nullopt;
    return kept_log::keepWhatWasTaken(opened->db, file, localPath(path));
}

// Handles of closed connections, kept open for the next connection to the same file. Opening
// a connection reads and parses the whole schema again, which costs more than many a query of
// a click; a kept handle has it at hand (and notices a changed schema by itself). Only the file
// opened last keeps handles, and only a few: more are open at once only while nested work runs.
class IdleHandles {
public:
    sqlite3* take(const QString& path, const FileId& file) {
        std::lock_guard lock(m_mutex);
        if (m_closed || path != m_path || !(file == m_file) || m_handles.empty())
            return nullptr;
        // The handle given back last: its pages are those the next click most likely reads.
        sqlite3* db = m_handles.back();
        m_handles.pop_back();
        return db;
    }

    // Keeps `db` when it is as a fresh connection leaves it; closes it otherwise.
    void give(const QString& path, const FileId& file, sqlite3* db) {
        const bool clean = sqlite3_get_autocommit(db) != 0 && !sqlite3_next_stmt(db, nullptr) &&
                           !file_watch::foundChanged(file);
        std::vector<sqlite3*> closing;
        {
            std::lock_guard lock(m_mutex);
            if (clean && (path != m_path || !(file == m_file))) {
                closing = takeAll();
                m_path = path;
                m_file = file;
            }
            if (clean && !m_closed && m_handles.size() < kKept && path == m_path &&
                file == m_file) {
                m_handles.push_back(db);
                db = nullptr;
            }
        }
        if (db)
            closing.push_back(db);
        closeAll(closing);
    }

    // Lets go of the handles kept for `path` when it no longer names their file (`file`, or
    // null when it names none): what was saved in it is kept first. Returns what was kept aside
    // (a copy of the file, its log) when the user has not heard of it yet; the user is told now.
    std::optional<kept_log::Kept> leave(const QString& path, const FileId* file) {
        std::vector<sqlite3*> closing;
        {
            std::lock_guard lock(m_mutex);
            if (path != m_path || (file && *file == m_file))
                return std::nullopt;
            closing = takeAll();
        }
        std::optional<kept_log::Kept> untold;
        if (!closing.empty()) {
            kept_log::Kept kept =
                kept_log::keepWhatWasTaken(closing.front(), m_file, localPath(path));
            // Asked before the last close, which forgets the file.
            if ((!kept.copy.empty() || !kept.log.empty()) && !kept_log::toldOnce(kept.file))
                untold = std::move(kept);
        }
        closeAll(closing);
        return untold;
    }

    // At the program's end: after it every handle given back is closed, what was saved in their
    // file kept first when the path no longer names it.
    void close() {
        std::vector<sqlite3*> closing;
        {
            std::lock_guard lock(m_mutex);
            closing = takeAll();
            m_closed = true;
        }
        FileId now;
        if (!closing.empty() && (!regularFile(m_path, &now) || !(now == m_file)))
            kept_log::keepWhatWasTaken(closing.front(), m_file, localPath(m_path));
        closeAll(closing);
    }

private:
    static void closeAll(const std::vector<sqlite3*>& handles) {
        for (sqlite3* h : handles)
            SqliteCloser()(h);
    }
    std::vector<sqlite3*> takeAll() { return std::exchange(m_handles, {}); }

    static constexpr std::size_t kKept = 4;
    std::mutex m_mutex;
    QString m_path;
    FileId m_file;
    std::vector<sqlite3*> m_handles;
    bool m_closed = false;
};

IdleHandles& idleHandles() {
    // Never destroyed, as a connection held by another static object may close after it; the
    // kept handles are closed (their log folded into the file) when static objects go.
    static IdleHandles* const handles = new IdleHandles;
    static const struct Closer {
        ~Closer() { handles->close(); }
    } closer;
    return *handles;
}

// The connection reading through a cache while any caller holds it (see Reading).
struct CacheReading {
    std::mutex mutex;
    std::weak_ptr<Connection> held;
};

CacheReading& cacheReading() {
    static CacheReading* const reading = new CacheReading;
    return *reading;
}

bool readThroughCache(sqlite3* db) {
    const QByteArray pragmas =
        "PRAGMA mmap_size = 0; PRAGMA cache_size = -" + QByteArray::number(kReadingCacheKiB) + ';';
    return sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool readThroughMap(sqlite3* db) {
    const QByteArray pragmas = "PRAGMA mmap_size = " + QByteArray::number(safe_map::kMapBytes) +
                               "; PRAGMA cache_size = -" + QByteArray::number(kPageCacheKiB) + ';';
    return sqlite3_exec(db, pragmas.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqliteCloser::operator()(sqlite3* db) const {
    // A read-write handle's record of its file goes with it.
    auto* opened = static_cast<OpenedFile*>(sqlite3_commit_hook(db, nullptr, nullptr));
    sqlite3_close_v2(db);
    delete opened;
}

std::shared_ptr<Connection> Connection::open(const QString& path, Reading reading) {
    std::unique_lock<std::mutex> sharing;
    if (reading == Reading::Cache) {
        sharing = std::unique_lock(cacheReading().mutex);
        const std::shared_ptr<Connection> held = cacheReading().held.lock();
        if (held && held->m_path == path && held->pathNamesItsFile())
            return held;
    }
    std::shared_ptr<Connection> conn(new Connection);
    conn->m_path = path;
    FileId file;
    struct stat st {};
    const bool found = regularFile(path, &file, &st);
    // Kept handles of a file changed in place by another program are let go like those of a
    // file moved away: they would read its old log.
    const bool changed = found && file_watch::changedByOthers(st);
    // What was kept of a file that another took the place of (`cp -f`, `mv`) while only kept
    // handles had it open is told before anything is done in the file now there.
    if (const std::optional<kept_log::Kept> untold =
            idleHandles().leave(path, found && !changed ? &file : nullptr))
        throw storage::TakenError(path, *untold, conn->m_errorSource);
    if (!found) {
        // A folder or a device in its place is no database; a path that names nothing is missing,
        // or was removed while the program had it open.
        const bool exists = QFileInfo::exists(path);
        if (!exists)
            if (const std::optional<kept_log::Kept> kept = keepWhatWasTakenAt(path))
                throw takenError(path, *kept, conn->m_errorSource);
        throw storage::DatabaseError(storage::DatabaseKind::Team, path,
                                     exists ? SQLITE_NOTADB : SQLITE_CANTOPEN, exists ? 0 : ENOENT,
                                     {}, conn->m_errorSource);
    }
    // Handles of this program still open on it share that log: no new one joins them.
    if (changed && file_watch::changedByOthers(st))
        if (const std::optional<kept_log::Kept> kept = keepWhatWasTakenAt(path))
            throw takenError(path, *kept, conn->m_errorSource);
    if (sqlite3* kept = reading == Reading::Map ? idleHandles().take(path, file) : nullptr) {
        conn->m_db.reset(kept);
        conn->m_file = file;
        conn->m_reusable = true;
        return conn;
    }
    auto opened = std::make_unique<OpenedFile>(path, file);
    bool unchanging = read_only_folder::readsUnchanged(path);
    if (!openFiles().admit(path, file, opened.get(), &unchanging)) {
        // Another file at the path while handles are open on the one that was there.
        const std::optional<kept_log::Kept> kept = keepWhatWasTakenAt(path);
        throw kept ? takenError(path, *kept, conn->m_errorSource)
                   : storage::DatabaseError(storage::DatabaseKind::Team, path,
                                            SQLITE_READONLY_DBMOVED, 0, {}, conn->m_errorSource);
    }
    sqlite3* raw = nullptr;
    // The file opens read-write, and its log and index are made writable, while it has its own
    // mode: copies of the program keep its write permission away while they have it open.
    std::optional<file_mode::WriteWindow> window;
    if (!unchanging)
        window.emplace(localPath(path));
    // A file in a folder that cannot be written is read as unchanging: SQLite could make no log
    // index there, and reads nothing without one. It writes nothing then: every write is refused
    // as on a read-only file, naming the folder.
    const int rc =
        unchanging
            ? sqlite3_open_v2(read_only_folder::unchangedUri(path).constData(), &raw,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                              file_watch::vfsName())
            : sqlite3_open_v2(path.toUtf8().constData(), &raw,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, file_watch::vfsName());
    conn->m_db.reset(raw);
    // A log in a folder that cannot be written: SQLite cannot open it, for want of an index.
    const auto refused = [&] {
        const QString logLeft = read_only_folder::logOutOfReach(path);
        return logLeft.isEmpty() ? conn->lastError()
                                 : ComError(ComError::ProviderError, logLeft, conn->m_errorSource);
    };
    if (rc != SQLITE_OK)
        throw refused();
    opened->db = raw;
    sqlite3_commit_hook(raw, refuseMovedCommit, opened.release());
    waitForLocks(raw, kBusyMs);
    sqlite3_extended_result_codes(raw, 1);
    // A foreign file opens fine in SQLite; reading the schema is what tells it apart. A full disk
    // shows here too: the log's index cannot be made.
    if (sqlite3_exec(raw, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr,
                     nullptr) != SQLITE_OK)
        throw refused();
    window.reset();
    if (!(reading == Reading::Map ? readThroughMap(raw) : readThroughCache(raw)))
        throw conn->lastError();
    sql::registerFunctions(raw);
    conn->m_file = file;
    conn->m_reusable = reading == Reading::Map;
    if (reading == Reading::Cache)
        cacheReading().held = conn;
    return conn;
}

Connection::~Connection() {
    if (!m_db || !m_reusable)
        return;
    sqlite3* db = m_db.release();
    // Functions of this connection's own refer to what its caller held.
    for (const QByteArray& name : m_defined)
        sqlite3_create_function_v2(db, name.constData(), 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC,
                                   nullptr, nullptr, nullptr, nullptr, nullptr);
    idleHandles().give(m_path, m_file, db);
}

bool Connection::pathNamesItsFile() const {
    return stillAt(m_path, m_file);
}

bool Connection::faulted() const {
    return m_kind == storage::DatabaseKind::Team && file_watch::lostBytesInRead(m_db.get());
}

void Connection::refuseFaulted(std::uint64_t faults) const {
    if (safe_map::faultCount() != faults && faulted())
        throw storage::LostBytesError(m_path, m_errorSource);
}

ComError Connection::movedError() const {
    return takenError(m_path, kept_log::keepWhatWasTaken(m_db.get(), m_file, localPath(m_path)),
                      m_errorSource);
}

std::optional<ComError> Connection::takenAndUntold(const QString& path) {
    const std::optional<kept_log::Kept> kept = keepWhatWasTakenAt(path);
    if (!kept || kept_log::toldOnce(kept->file))
        return std::nullopt;
    return storage::TakenError(path, *kept, QStringLiteral("SQLite"), true);
}

std::shared_ptr<Connection> Connection::openReadOnly(const QString& path,
                                                     const QString& errorSource) {
    std::shared_ptr<Connection> conn(new Connection);
    conn->m_path = path;
    conn->m_errorSource = errorSource;
    conn->m_kind = storage::DatabaseKind::Other;
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    conn->m_db.reset(raw);
    if (rc != SQLITE_OK)
        throw conn->lastError();
    // No watch covers this file: a map of it would end the program when it shrinks.
    if (sqlite3_exec(raw, "PRAGMA mmap_size = 0", nullptr, nullptr, nullptr) != SQLITE_OK)
        throw conn->lastError();
    return conn;
}

namespace {

using IntegerTest = std::function<bool(std::int64_t)>;

void callIntegerTest(sqlite3_context* ctx, int, sqlite3_value** argv) {
    const auto* test = static_cast<const IntegerTest*>(sqlite3_user_data(ctx));
    const bool passes =
        sqlite3_value_type(argv[0]) == SQLITE_INTEGER && (*test)(sqlite3_value_int64(argv[0]));
    sqlite3_result_int(ctx, passes ? 1 : 0);
}

void deleteIntegerTest(void* test) {
    delete static_cast<IntegerTest*>(test);
}

} // namespace

void Connection::defineIntegerTest(const QString& name, std::function<bool(std::int64_t)> test) {
    auto* held = new IntegerTest(std::move(test));
    m_defined.append(name.toUtf8());
    // SQLite takes the function's data in every case: it calls deleteIntegerTest on failure too.
    const int rc = sqlite3_create_function_v2(m_db.get(), name.toUtf8().constData(), 1,
                                              SQLITE_UTF8 | SQLITE_DETERMINISTIC, held,
                                              callIntegerTest, nullptr, nullptr, deleteIntegerTest);
    if (rc != SQLITE_OK)
        throw ComError(
            ComError::ProviderError,
            QStringLiteral("无法定义函数 %1：%2").arg(name, QString::fromUtf8(sqlite3_errstr(rc))),
            QStringLiteral("SQLite"));
}

std::optional<storage::SchemaGap>
Connection::missingColumnAt(const QString& path, const QString& column, const QString& sql) {
    try {
        QStringList tables = named_tables::tablesWithout(open(path)->m_db.get(), column, sql,
                                                         named_tables::Reading::ThroughStars);
        if (tables.isEmpty())
            return std::nullopt;
        return storage::SchemaGap{std::move(tables), column};
    } catch (const ComError&) {
        return std::nullopt; // what keeps it from being read is told by the next statement
    }
}

ComError Connection::lastError(const QString& statement) const {
    if (!m_db)
        return storage::DatabaseError(m_kind, m_path, SQLITE_CANTOPEN, 0, {}, m_errorSource);
    const int code = sqlite3_extended_errcode(m_db.get());
    // A read lost bytes of the file: SQLite read zeros for them (a damaged page, or wrong values).
    // The commit hook refuses a write to a file no longer at its path, or after such a read;
    // SQLite and the file watch refuse a file moved away or changed in place.
    if (code == SQLITE_READONLY_DBMOVED && m_kind == storage::DatabaseKind::Team)
        return movedError();
    if (faulted())
        return storage::LostBytesError(m_path, m_errorSource);
    if (code == SQLITE_CONSTRAINT_COMMITHOOK)
        return movedError();
    const int systemError = sqlite3_system_errno(m_db.get());
    const QString engineText = QString::fromUtf8(sqlite3_errmsg(m_db.get()));
    // A table or column of the team database gone: the file was changed while the program was
    // closed, no fault of the statement.
    if (m_kind == storage::DatabaseKind::Team && (code & 0xff) == SQLITE_ERROR) {
        // A column is looked for in the tables the statement reads: the link tables share their
        // columns' prefixes with the record tables, so a column's name does not tell its table.
        storage::SchemaGap gap = storage::SchemaGapOf(engineText);
        if (gap.tables.isEmpty() && !gap.column.isEmpty())
            gap.tables = named_tables::tablesWithout(m_db.get(), gap.column, statement,
                                                     named_tables::Reading::Named, gap.qualifier);
        if (!gap.isEmpty())
            return storage::SchemaGapError(m_path, gap, ComError::ProviderError, m_errorSource);
    }
    // A refused statement is a fault of the program: whoever mends it reads the statement in the
    // program's diagnostic output, never in the user's message.
    if (!statement.isEmpty() && storage::FaultOfSqlite(code, systemError) == storage::Fault::Other)
        qWarning("SQLite: %s in: %s", qUtf8Printable(engineText), qUtf8Printable(statement));
    return storage::DatabaseError(m_kind, m_path, code, systemError, engineText, m_errorSource);
}

StatementPtr Connection::prepare(const QString& sqlText, const Params& params) const {
    StatementPtr stmt = prepareUnbound(sqlText);
    bind(stmt.get(), params, sqlText);
    return stmt;
}

StatementPtr Connection::prepareUnbound(const QString& sqlText) const {
    // A PRAGMA or an attached database changes the connection for whoever uses it next.
    const QStringView head = QStringView(sqlText).trimmed().left(6);
    if (head.compare(u"PRAGMA", Qt::CaseInsensitive) == 0 ||
        head.compare(u"ATTACH", Qt::CaseInsensitive) == 0)
        m_reusable = false;
    // A click's statement often follows a paint, which can leave the processor's SSE code slow.
    ClearVectorState();
    sqlite3_stmt* raw = nullptr;
    const QByteArray utf8 = sqlText.toUtf8();
    if (sqlite3_prepare_v2(m_db.get(), utf8.constData(), int(utf8.size()), &raw, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(raw);
        throw lastError(sqlText);
    }
    StatementPtr stmt(raw);
    if (!stmt)
        throw ComError(ComError::ProviderError, QStringLiteral("空的 SQL 语句"),
                       QStringLiteral("SQLite"));
    // A write begins only while the path names the file this connection opened.
    if (m_kind == storage::DatabaseKind::Team && !sqlite3_stmt_readonly(raw) && !pathNamesItsFile())
        throw movedError();
    return stmt;
}

void Connection::bind(sqlite3_stmt* raw, const Params& params, const QString& sqlText) const {
    if (sqlite3_bind_parameter_count(raw) != params.size())
        throw ComError(ComError::ProviderError, QStringLiteral("参数个数不符"),
                       QStringLiteral("SQLite"));
    for (int i = 0; i < params.size(); ++i) {
        const Variant& v = params.at(i);
        int rc = SQLITE_OK;
        switch (v.type()) {
        case Variant::Type::Null:
            rc = sqlite3_bind_null(raw, i + 1);
            break;
        case Variant::Type::Integer:
        case Variant::Type::Boolean:
            rc = sqlite3_bind_int64(
                raw, i + 1, v.type() == Variant::Type::Boolean ? (v.toBool() ? 1 : 0) : v.toLong());
            break;
        case Variant::Type::Double:
        case Variant::Type::Currency:
            rc = sqlite3_bind_double(raw, i + 1, v.toDouble());
            break;
        case Variant::Type::Date:
        case Variant::Type::Text: {
            const QByteArray text = v.sqlText().toUtf8();
            rc =
                sqlite3_bind_text(raw, i + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
            break;
        }
        }
        if (rc != SQLITE_OK)
            throw lastError(sqlText);
    }
}

int Connection::execute(const QString& sqlText, const Params& params) {
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = prepare(sqlText, params);
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw lastError(sqlText);
    refuseFaulted(faults);
    return sqlite3_changes(m_db.get());
}

std::shared_ptr<Recordset> Connection::query(const QString& sqlText, const Params& params) {
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = prepare(sqlText, params);
    auto rs = Recordset::fromStatement(stmt.get());
    if (!rs)
        throw lastError(sqlText);
    refuseFaulted(faults);
    if (m_kind == storage::DatabaseKind::Team)
        rs->setTeamDatabase(m_path, sqlText);
    return rs;
}

std::shared_ptr<Recordset> Connection::queryWritable(const QString& sqlText, const Params& params) {
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = prepare(sqlText, params);
    auto rs = Recordset::writableFromStatement(stmt.get(), shared_from_this());
    if (!rs)
        throw lastError(sqlText);
    refuseFaulted(faults);
    if (m_kind == storage::DatabaseKind::Team)
        rs->setTeamDatabase(m_path, sqlText);
    return rs;
}

std::shared_ptr<Recordset> Connection::queryList(const QString& sqlText, const QString& kept,
                                                 const QString& rowSource) {
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = prepare(sqlText);
    auto rs =
        Recordset::listFromStatement(stmt.get(), shared_from_this(), sqlText, kept, rowSource);
    if (!rs)
        throw lastError(sqlText);
    refuseFaulted(faults);
    if (m_kind == storage::DatabaseKind::Team)
        rs->setTeamDatabase(m_path, sqlText);
    return rs;
}

Variant Connection::scalar(const QString& sqlText, const Params& params) {
    const std::uint64_t faults = safe_map::faultCount();
    StatementPtr stmt = prepare(sqlText, params);
    const int rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw lastError(sqlText);
    Variant value = rc == SQLITE_ROW ? columnValue(stmt.get(), 0) : Variant();
    refuseFaulted(faults);
    return value;
}

bool Connection::inTransaction() const {
    return !sqlite3_get_autocommit(m_db.get());
}

std::optional<ComError> Connection::writeRefusal() const {
    sqlite3* db = m_db.get();
    if (sqlite3_db_readonly(db, "main") == 1)
        return storage::DatabaseError(m_kind, m_path, SQLITE_READONLY, 0, {}, m_errorSource);
    if (inTransaction())
        return std::nullopt;
    // A read-only log or log index refuses the write lock; another program holding it is no
    // refusal of rights.
    waitForLocks(db, 0);
    std::optional<ComError> refusal;
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK)
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    else if (storage::FaultOfSqlite(sqlite3_extended_errcode(db), sqlite3_system_errno(db)) ==
             storage::Fault::NoRight)
        refusal = lastError();
    waitForLocks(db, kBusyMs);
    return refusal;
}

std::int64_t Connection::lastInsertId() const {
    return sqlite3_last_insert_rowid(m_db.get());
}

Transaction::Transaction(Connection& conn, Lock lock)
    : m_conn(conn) {
    m_conn.execute(lock == Lock::AtOnce ? QStringLiteral("BEGIN IMMEDIATE")
                                        : QStringLiteral("BEGIN DEFERRED"));
}

Transaction::~Transaction() {
    // A commit that SQLite refused (the file replaced, a full disk) may have rolled back already.
    if (m_open && !sqlite3_get_autocommit(m_conn.m_db.get())) {
        try {
            m_conn.execute(QStringLiteral("ROLLBACK"));
        } catch (const ComError&) {
            // Nothing more can be done; the statement that failed has been reported.
        }
    }
}

void Transaction::commit() {
    m_conn.execute(QStringLiteral("COMMIT"));
    m_open = false;
}
