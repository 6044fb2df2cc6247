#pragma once

#include "platform/db/columnvalue.h"
#include "platform/db/comerror.h"
#include "platform/db/fileid.h"
#include "platform/db/sqlitehandles.h"
#include "platform/db/storageerror.h"
#include "platform/db/variant.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;
class Recordset;

using Params = QList<Variant>;

// How every handle of the team database reads the file: through SQLite's memory map of it, of up
// to safe_map::kMapBytes (the program's rule; the library maps nothing by default). The mapped
// pages live in the system's page cache, held once for all handles (and the floors of the
// benchmarks), and stay there from one click to the next; a page cache of SQLite's own would hold
// them once a handle. The handle's own cache, of kPageCacheKiB, holds what is not read through
// the map: the first page, pages read from the log, pages of a write. Its size also bounds what a
// sort of the handle (ORDER BY, GROUP BY, DISTINCT) keeps in memory before it spills to temporary
// files: a year of records grouped by day spilled at 2 MiB and took twice as long. A fault of the
// map of a file that another program shrank ends nothing (see safe_map). Sets `db` up so; false
// when SQLite refused.
inline constexpr int kPageCacheKiB = 32 * 1024;
bool readThroughMap(sqlite3* db);

// How a connection of the team database reads the file. `Map` as above. `Cache` through a page
// cache of the handle's own, of up to kReadingCacheKiB: short index seeks, as the schedule's day
// lists and periods make, find a cached page with less work than a mapped one (no fetch and
// release of the page through the file's methods). Pages held so are held once: one connection
// reads so for the whole program, shared by every caller that asks for one while any holds it.
enum class Reading { Map, Cache };
inline constexpr int kReadingCacheKiB = 64 * 1024;

// One open team database. Opening never creates a file: a missing file is an error. Every
// statement is finalized before the call returns, so a result holds no lock on the file.
//
// A closed connection leaves its SQLite handle open for the next one to the same file (its
// schema read and its pages cached, its functions of our own removed), unless it ran a PRAGMA or
// lent out its raw handle (those may have changed how it behaves) or wrote rows through a
// RowWriter.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    // Opens an existing database read-write; throws ComError when it cannot, and while this
    // program has handles open on another file that was at `path` before (see prepare).
    //
    // Connections reading through a cache (see Reading) are one: a call gives the connection
    // another caller holds, while the path still names its file. Its callers share its
    // transactions and errors as they share its pages; it is never kept for another connection.
    static std::shared_ptr<Connection> open(const QString& path, Reading reading = Reading::Map);
    // Opens an existing database of another program read-only, as it is (no journal change, no
    // functions of ours). Its errors, and those of statements on it, carry `errorSource`. Throws
    // ComError when it cannot be opened.
    static std::shared_ptr<Connection> openReadOnly(const QString& path,
                                                    const QString& errorSource);

    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& path() const { return m_path; }
    // Whether it is a connection of the team database (not another program's file).
    bool isTeamDatabase() const { return m_kind == storage::DatabaseKind::Team; }
    // Whether the path still names the file this connection opened (not a file put in its place).
    bool pathNamesItsFile() const;
    sqlite3* handle() const {
        m_reusable = false;
        return m_db.get();
    }

    // Prepares `sql` and binds `params` in order to its "?" markers; throws ComError.
    //
    // A connection of the team database writes only to the file that its path named when it
    // opened: a writing statement, and the commit of any write, are refused (ComError) once the
    // path names another file or none (a backup put back, the file removed), or another program
    // wrote the file in place (a backup copied over it; then reads are refused too, see
    // file_watch). Neither file is written then.
    StatementPtr prepare(const QString& sql, const Params& params = {}) const;
    // Prepares `sql` for parameters bound one by one afterwards; throws ComError.
    StatementPtr prepareUnbound(const QString& sql) const;
    // Runs a statement that returns no rows; returns the number of rows it changed.
    int execute(const QString& sql, const Params& params = {});
    // Runs a query to completion into a read-only snapshot.
    std::shared_ptr<Recordset> query(const QString& sql, const Params& params = {});
    // Runs a query into a recordset whose field changes are written back by key.
    std::shared_ptr<Recordset> queryWritable(const QString& sql, const Params& params = {});
    // Runs a list's query for a data control (see Recordset::listFromStatement).
    std::shared_ptr<Recordset> queryList(const QString& sql, const QString& kept = {},
                                         const QString& rowSource = {});
    // The first column of the first row, or Null.
    Variant scalar(const QString& sql, const Params& params = {});

    // Where a column that the rows read by `sql` from the database at `path` lack should be:
    // the tables whose columns reach the rows through a star and that lack it. Nothing when none
    // does: the lookup's own fault, no damage of the file. Asks through a connection of its own.
    static std::optional<storage::SchemaGap>
    missingColumnAt(const QString& path, const QString& column, const QString& sql);

    // Defines the SQL function `name(x)` on this connection alone: 1 when x is a whole number
    // that passes `test`, else 0 (Null, text, a fraction). What `test` refers to must outlive the
    // statements that call it. Throws ComError when SQLite refuses the definition.
    void defineIntegerTest(const QString& name, std::function<bool(std::int64_t)> test);

    // Whether a transaction is open on this connection (its writes not yet committed).
    bool inTransaction() const;
    // Why a write of this connection would be refused for want of rights (a read-only database,
    // folder, log or log index; see storage::DatabaseError), or none when it may write. Writes
    // nothing and waits for no one. SQLite opens a file that cannot be written read-only without
    // a word, and such a connection stays read-only: it reads on.
    std::optional<ComError> writeRefusal() const;
    std::int64_t lastInsertId() const;
    // Throws the error of a read that lost bytes of the file when a read of this connection's
    // map faulted since `faults` was safe_map::faultCount(): what a statement read since then
    // came from zeros put over the pages the file had lost. Every statement that steps on its own
    // checks with it before it hands on a row.
    void refuseFaulted(std::uint64_t faults) const;
    // When handles of this program are open on a file that `path` named and that was taken from
    // under the program since (removed, moved, another file put in its place or written over it)
    // and the user has not heard of it yet: the error that tells what happened and what was kept
    // (see kept_log::keepWhatWasTaken). For the end of the program, where no click finds it any
    // more.
    static std::optional<ComError> takenAndUntold(const QString& path);
    // The error of the call that failed last on this connection, in words the user can act on
    // (see storage::DatabaseError). `statement`, the SQL that failed, goes to the diagnostic
    // output when SQLite refused it, never into the message.
    ComError lastError(const QString& statement = {}) const;

private:
    friend class RowCursor;
    friend class RowWriter;
    friend class Transaction;
    Connection() = default;
    // Binds `params` in order to the "?" markers of `stmt`, all of them; throws ComError naming
    // `sqlText`.
    void bind(sqlite3_stmt* stmt, const Params& params, const QString& sqlText) const;
    // The error of a write refused because the path no longer names this connection's file, or
    // the file was written over, after what was saved in it is kept (see
    // kept_log::keepWhatWasTaken).
    ComError movedError() const;
    bool faulted() const;

    QString m_path;
    QString m_errorSource = QStringLiteral("SQLite");
    storage::DatabaseKind m_kind = storage::DatabaseKind::Team;
    std::unique_ptr<sqlite3, SqliteCloser> m_db;
    FileId m_file;                   // the file opened, as the path named it then
    mutable bool m_reusable = false; // the handle may serve the next connection
    QList<QByteArray> m_defined;     // functions defined on this connection
};

// A transaction that rolls back unless committed. By default it takes the write lock when it
// begins, waiting for another writer as long as the busy timeout allows: a transaction that takes
// it only at its first write, after it has read, finds another writer's commit since its read in
// its way and fails at once, without a wait. `Reading` takes no write lock, for a transaction that
// only reads (one snapshot for several statements); it must not write.
class Transaction {
public:
    enum class Lock { AtOnce, Reading };
    explicit Transaction(Connection& conn, Lock lock = Lock::AtOnce);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Connection& m_conn;
    bool m_open = true;
};
