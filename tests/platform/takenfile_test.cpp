// The team database taken from under the program by another program: what the program keeps of
// it, where, and that the user hears of it once, also when no click found it before the end.
#include "platform/db/comerror.h"
#include "platform/db/connection.h"
#include "platform/db/keptlog.h"
#include "support/ordinaryuser.h"
#include "support/outsidecopy.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString kSchema =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 24) "
                   "INSERT INTO t SELECT i, i, 0 FROM n;");

QStringList savedCopies(const QString& path) {
    QStringList saved;
    for (const QFileInfo& found :
         QDir(QFileInfo(path).absolutePath())
             .entryInfoList({QStringLiteral("团队数据库（*）.vnd")}, QDir::Files))
        saved << found.absoluteFilePath();
    return saved;
}

// Another SQLite user's reader of the database at `path` holding the snapshot it reads now, as a
// list does, until closed; null when it cannot.
sqlite3* readerHoldingASnapshot(const QString& path) {
    sqlite3* reader = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &reader, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK ||
        sqlite3_exec(reader, "BEGIN; SELECT COUNT(*) FROM t;", nullptr, nullptr, nullptr) !=
            SQLITE_OK) {
        sqlite3_close(reader);
        return nullptr;
    }
    return reader;
}

// What refusing a write of `conn` says; empty (a failure of the test) when it is not refused.
QString refusalOfAWrite(Connection& conn) {
    try {
        conn.execute(QStringLiteral("UPDATE t SET marked = 1"));
        ADD_FAILURE() << "not refused";
    } catch (const ComError& e) {
        return e.description();
    }
    return {};
}

// The file removed, or another moved over it, while the program holds it and no click reads it
// again: at the end the program finds it, saves the file whole (every mark in its log included)
// and says so once, naming the copy. Once a click has told it, the end says nothing more.
TEST(TakenFileTest, AFileTakenIsToldOnceAlsoWhenOnlyTheEndFindsIt) {
    const struct {
        const char* name;
        bool movedOver;
        bool clickedFirst;
        const char* says;
    } cases[] = {{"removed, found at the end", false, false, "被删除了"},
                 {"another moved over it, found at the end", true, false, "被另一个文件替换了"},
                 {"removed, found by a click", false, true, "被删除了"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(kSchema);
        ScratchDb other(kSchema);
        const QString path = db.path();
        const auto held = Connection::open(path);
        held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
        if (c.movedOver)
            ASSERT_EQ(std::rename(QFile::encodeName(other.path()).constData(),
                                  QFile::encodeName(path).constData()),
                      0);
        else
            ASSERT_TRUE(QFile::remove(path));
        if (c.clickedFirst) {
            EXPECT_THROW(held->execute(QStringLiteral("UPDATE t SET marked = 1")), ComError);
        }

        const std::optional<ComError> atEnd = Connection::takenAndUntold(path);
        const QStringList copies = savedCopies(path);
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readWithSqlite(copies.front()).marked, 5);
        ASSERT_EQ(atEnd.has_value(), !c.clickedFirst);
        if (atEnd) {
            EXPECT_TRUE(atEnd->description().contains(QString::fromUtf8(c.says)))
                << atEnd->description().toStdString();
            EXPECT_TRUE(atEnd->description().contains(QDir::toNativeSeparators(copies.front())))
                << atEnd->description().toStdString();
            // No operation was refused at the end.
            EXPECT_FALSE(atEnd->description().contains(QStringLiteral("刚才的操作")))
                << atEnd->description().toStdString();
        }
        EXPECT_FALSE(Connection::takenAndUntold(path).has_value());
        EXPECT_EQ(savedCopies(path).size(), 1); // saved once
    }
}

// Another file moved over it (`mv`, `cp -f`) while no page holds a connection, only the handles
// kept for the next one: the next click is refused, saying where the file replaced was saved
// whole; the click after it works in the file now at the path.
TEST(TakenFileTest, AFileReplacedWhileNoPageHoldsItIsToldAtTheNextClick) {
    ScratchDb db(kSchema);
    ScratchDb other(kSchema);
    const QString path = db.path();
    Connection::open(path)->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
    ASSERT_EQ(std::rename(QFile::encodeName(other.path()).constData(),
                          QFile::encodeName(path).constData()),
              0);
    QString told;
    try {
        Connection::open(path);
    } catch (const ComError& e) {
        told = e.description();
    }
    const QStringList copies = savedCopies(path);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(readWithSqlite(copies.front()).marked, 5);
    EXPECT_TRUE(told.contains(QStringLiteral("被另一个文件替换了")) &&
                told.contains(copies.front()))
        << told.toStdString();
    EXPECT_EQ(Connection::open(path)->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")),
              Variant(0));
    EXPECT_FALSE(Connection::takenAndUntold(path).has_value());
    EXPECT_EQ(savedCopies(path).size(), 1);
}

// The folder cannot take the copy when the file is removed: the message says that nothing was
// saved, why, and not to end the program; once the folder can be written again, the next refused
// click saves the copy whole.
TEST(TakenFileTest, ACopyThatCannotBeSavedIsSaidAndTriedAgain) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    ScratchDb db(kSchema);
    const QString path = db.path();
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const auto held = Connection::open(path);
    held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 7"));
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);

    QString first;
    try {
        held->execute(QStringLiteral("UPDATE t SET marked = 1"));
    } catch (const ComError& e) {
        first = e.description();
    }
    EXPECT_TRUE(first.contains(QStringLiteral("没能")) && first.contains(QStringLiteral("权限")) &&
                first.contains(QStringLiteral("不要退出程序")))
        << first.toStdString();
    EXPECT_TRUE(savedCopies(path).isEmpty());

    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    QString second;
    try {
        held->execute(QStringLiteral("UPDATE t SET marked = 1"));
    } catch (const ComError& e) {
        second = e.description();
    }
    const QStringList copies = savedCopies(path);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_TRUE(second.contains(QDir::toNativeSeparators(copies.front()))) << second.toStdString();
    EXPECT_EQ(readWithSqlite(copies.front()).marked, 7);
}

// A backup copied over the file while its folder cannot be written: the log, which holds the
// marks stored since the last fold, cannot be set aside. The message names it and says to move it
// before the next start (which would replay it into the copy); it stays byte for byte. Once the
// folder can be written, the next refused click sets it aside.
TEST(TakenFileTest, ALogThatCannotBeSetAsideIsNamedAndTriedAgain) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    ScratchDb db(kSchema);
    const QString path = db.path();
    const QString log = path + QStringLiteral("-wal");
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const auto held = Connection::open(path);
    held->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    ASSERT_TRUE(QFile::copy(path, path + QStringLiteral(".backup")));
    held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 7"));
    held->scalar(QStringLiteral("PRAGMA wal_checkpoint"));
    held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id = 8"));
    const QByteArray logBytes = bytesOf(log);
    ASSERT_GT(logBytes.size(), 0);
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(path + QStringLiteral(".backup"), path));
    ASSERT_EQ(::chmod(folder.constData(), 0500), 0);

    const auto refusal = [&] {
        try {
            held->execute(QStringLiteral("UPDATE t SET marked = 1"));
        } catch (const ComError& e) {
            return e.description();
        }
        return QString();
    };
    const QString first = refusal();
    EXPECT_TRUE(first.contains(QStringLiteral("被另一个程序改写了")) &&
                first.contains(QStringLiteral("没能把它改名保留")) &&
                first.contains(QDir::toNativeSeparators(log)))
        << first.toStdString();
    EXPECT_EQ(bytesOf(log), logBytes);
    EXPECT_TRUE(logsSetAside(path).isEmpty());

    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    const QString second = refusal();
    const QStringList aside = logsSetAside(path);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(bytesOf(aside.front()), logBytes);
    EXPECT_TRUE(second.contains(QDir::toNativeSeparators(aside.front()))) << second.toStdString();
    EXPECT_FALSE(second.contains(QStringLiteral("没能把它改名保留"))) << second.toStdString();
}

// The database opened through a symbolic link, which another program points elsewhere while the
// program holds it: the path leads to another file now, or to none. The file the link led to is
// still there, and the message says so rather than a move: what was saved is in that file, named,
// once its log was folded into it; while a reader holds the log, no fold completes, and the
// message names the copy saved whole instead.
TEST(TakenFileTest, ALinkPointedElsewhereNamesTheFileItLedTo) {
    const struct {
        const char* name;
        bool anotherFile; // else the link leads nowhere
        bool readerHoldsTheLog;
        const char* says;
    } cases[] = {
        {"to another file", true, false, "现在这个路径指向了另一个文件"},
        {"to nowhere", false, false, "现在这个路径不指向任何文件了"},
        {"to another file, a reader holding the log", true, true, "现在这个路径指向了另一个文件"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(kSchema);
        ScratchDb other(kSchema);
        const QString file = db.path();
        const QString link = QFileInfo(file).absolutePath() + QStringLiteral("/teamdata.vnd");
        const auto pointAt = [&](const QString& target) {
            const QString made = link + QStringLiteral(".new");
            return ::symlink(QFile::encodeName(target).constData(),
                             QFile::encodeName(made).constData()) == 0 &&
                   std::rename(QFile::encodeName(made).constData(),
                               QFile::encodeName(link).constData()) == 0;
        };
        ASSERT_TRUE(pointAt(file));
        const auto held = Connection::open(link);
        held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
        sqlite3* reader = nullptr;
        if (c.readerHoldsTheLog) {
            ASSERT_TRUE(reader = readerHoldingASnapshot(file));
        }
        ASSERT_TRUE(pointAt(c.anotherFile ? other.path() : file + QStringLiteral(".gone")));

        const QString said = refusalOfAWrite(*held);
        sqlite3_close(reader);
        const QString nativeFile = QDir::toNativeSeparators(file);
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        EXPECT_TRUE(said.contains(nativeFile)) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("移走")) || said.contains(QStringLiteral("改名")))
            << said.toStdString();
        const bool folded = !c.readerHoldsTheLog;
        EXPECT_EQ(said.contains(QStringLiteral("都在文件“%1”中").arg(nativeFile)), folded)
            << said.toStdString();
        const QStringList copies = savedCopies(link);
        ASSERT_EQ(copies.size(), folded ? 0 : 1);
        if (!folded) {
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(copies.front())))
                << said.toStdString();
            EXPECT_EQ(readWithSqlite(copies.front()).marked, 5);
        } else { // the file holds every mark with no log beside it
            EXPECT_EQ(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
        }
        EXPECT_EQ(readWithSqlite(file).marked, 5);
    }
}

// The file moved away while the program holds it: the message says the moved file holds
// everything only once its log was folded into it whole. A list of another SQLite user reading
// an older snapshot keeps the fold from completing: a copy with every mark is saved and named
// instead.
TEST(TakenFileTest, AFileMovedAwayIsSaidToHoldEverythingOnlyOnceItsLogIsFolded) {
    for (const bool olderSnapshotRead : {false, true}) {
        SCOPED_TRACE(olderSnapshotRead);
        ScratchDb db(kSchema);
        const QString path = db.path();
        const auto held = Connection::open(path);
        held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 3"));
        sqlite3* reader = nullptr;
        if (olderSnapshotRead) {
            ASSERT_TRUE(reader = readerHoldingASnapshot(path));
        }
        held->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
        const QString moved = path + QStringLiteral(".moved");
        ASSERT_EQ(
            std::rename(QFile::encodeName(path).constData(), QFile::encodeName(moved).constData()),
            0);

        const QString said = refusalOfAWrite(*held);
        sqlite3_close(reader);
        EXPECT_TRUE(said.contains(QStringLiteral("被移走或改名了"))) << said.toStdString();
        EXPECT_EQ(said.contains(QStringLiteral("都在移走后的文件中")), !olderSnapshotRead)
            << said.toStdString();
        const QStringList copies = savedCopies(path);
        ASSERT_EQ(copies.size(), olderSnapshotRead ? 1 : 0);
        if (olderSnapshotRead) {
            EXPECT_TRUE(said.contains(QDir::toNativeSeparators(copies.front())))
                << said.toStdString();
            EXPECT_EQ(readWithSqlite(copies.front()).marked, 5);
        } else {
            EXPECT_EQ(readWithSqlite(moved).marked, 5);
        }
    }
}

// The leaf pages of the b-tree `name` in the database `bytes`, as SQLite's page statistics list
// them; empty when they cannot be read.
QList<int> leavesOf(const QByteArray& bytes, const char* name) {
    QList<int> leaves;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    // Read only: SQLite reads the bytes where they are.
    auto* data = reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()));
    if (sqlite3_open(":memory:", &db) == SQLITE_OK &&
        sqlite3_deserialize(db, "main", data, bytes.size(), bytes.size(),
                            SQLITE_DESERIALIZE_READONLY) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' "
                           "ORDER BY pageno",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, name, -1, SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            leaves << sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return leaves;
}

// kSchema with some 400 rows of 600 characters more, under an index of them: about 140 pages.
const QString kIndexedSchema =
    kSchema + QStringLiteral("CREATE INDEX t_v ON t (v); WITH RECURSIVE n(i) AS (SELECT 25 "
                             "UNION ALL SELECT i + 1 FROM n WHERE i < 400) INSERT INTO t "
                             "SELECT i, hex(randomblob(300)), 0 FROM n;");

// A backup written over the file in place is checked on its own, its log set aside, and the
// message says what was found: whole, or damaged (put back while copies of the program wrote it,
// so that it holds some of their pages): then it says to put the backup back with every copy
// closed, the log and its index moved first. A name that an SQLite address would read otherwise
// ("?", "#", "%") is checked all the same. A file that SQLite cannot read as a database at all
// (its first page damaged, or text) is damaged too, not left unchecked, and so is one whose pages
// are each well formed but whose index misses rows of its table.
TEST(TakenFileTest, ACopyFoundIsSaidWholeOrDamagedAsItsOwnCheckFinds) {
    using Damage = void (*)(QByteArray&);
    const Damage whole = nullptr;
    // A page of the index's b-tree written over by one of a table's.
    const Damage mixed = [](QByteArray& b) { b.replace(b.size() - 4096, 4096, b.mid(4096, 4096)); };
    // A leaf page of the index written over by another of its leaves: every page is well formed,
    // and only a check of the index against its table finds the rows it misses.
    const Damage indexMissesRows = [](QByteArray& b) {
        const QList<int> leaves = leavesOf(b, "t_v");
        ASSERT_GE(leaves.size(), 2);
        b.replace((leaves[1] - 1) * 4096, 4096, b.mid((leaves[0] - 1) * 4096, 4096));
    };
    const struct {
        const char* name;
        const char* folder;
        Damage damage;
        const char* says;
    } cases[] = {
        {"a whole backup", "plain", whole, "单独检查是完整的"},
        {"a backup mixed with the program's pages", "plain", mixed, "单独检查已经损坏"},
        {"a damaged backup in a folder named like an address", "a?b#c%41", mixed,
         "单独检查已经损坏"},
        {"a backup whose index misses rows", "plain", indexMissesRows, "单独检查已经损坏"},
        {"a backup whose first page is damaged", "plain",
         [](QByteArray& b) { b.replace(0, 100, QByteArray(100, '\x5a')); }, "单独检查已经损坏"},
        {"a text file", "plain", [](QByteArray& b) { b = QByteArray("团队周报\n").repeated(2000); },
         "单独检查已经损坏"},
        // As a program older than SQLite 3.7.0 leaves it: the number at bytes 92..95 is not the
        // change counter, so the size at bytes 28..31 (larger than the file) is no one's word,
        // and the copy is done without growing to it.
        {"a whole backup whose header does not vouch for its size", "plain",
         [](QByteArray& b) {
             const quint32 pages = quint32(b.size() / 4096) + 8;
             for (int i = 0; i < 4; ++i)
                 b[28 + i] = char(pages >> (24 - 8 * i));
             b[95] = char(b[27] ^ 1);
         },
         "单独检查是完整的"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString folder = dir.filePath(QString::fromUtf8(c.folder));
        ASSERT_TRUE(QDir().mkpath(folder));
        ScratchDb made(kIndexedSchema);
        const QString path = folder + QStringLiteral("/teamdata.vnd");
        ASSERT_TRUE(QFile::copy(made.path(), path));
        QByteArray backup = bytesOf(path);
        if (c.damage)
            c.damage(backup);
        const QString backupPath = dir.filePath(QStringLiteral("backup.vnd"));
        QFile out(backupPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(backup) == backup.size());
        out.close();

        auto conn = Connection::open(path);
        conn->handle();
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
        waitForNextFileTime(path);
        ASSERT_TRUE(copyInPlace(backupPath, path));
        const QString said = refusalOfAWrite(*conn);
        EXPECT_TRUE(said.contains(QStringLiteral("被另一个程序改写了"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        const bool damaged = QString::fromUtf8(c.says) != QStringLiteral("单独检查是完整的");
        EXPECT_EQ(said.contains(QStringLiteral("teamdata.vnd-wal")), damaged) << said.toStdString();
        conn.reset();
        EXPECT_EQ(bytesOf(path), backup);
    }
}

// kSchema with some 1100 rows of 600 characters more, under an index of them: about 1.5 MB.
const QString kLargerIndexedSchema =
    kSchema + QStringLiteral("CREATE INDEX t_v ON t (v); WITH RECURSIVE n(i) AS (SELECT 25 "
                             "UNION ALL SELECT i + 1 FROM n WHERE i < 1100) INSERT INTO t "
                             "SELECT i, hex(randomblob(300)), 0 FROM n;");

// A backup copied over the file slowly, as `cp` writes a large file to a slow disk: a write of
// the program finds it half written, when what is there is no whole database yet, and the copy's
// pauses between writes are longer than the file must hold still after its check. The file is
// checked once the copy is done with it, and said whole. A backup cut short holds still short of
// the size its header names, as a copy held up does: it is not said whole or damaged. Whatever
// the status bar showed meanwhile, it ends.
TEST(TakenFileTest, ACopyFoundHalfWrittenIsCheckedOnceTheCopyIsDone) {
    const struct {
        const char* name;
        int chunk;
        int pauseMs;
        bool cutShort;
        const char* says;
    } cases[] = {
        {"4 KB writes 3 ms apart", 4096, 3, false, "单独检查是完整的"},
        {"256 KB writes 150 ms apart", 256 * 1024, 150, false, "单独检查是完整的"},
        {"256 KB writes 300 ms apart", 256 * 1024, 300, false, "单独检查是完整的"},
        {"a backup cut short, 256 KB writes 150 ms apart", 256 * 1024, 150, true,
         "程序没能检查现在这个文件是否完整"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<std::pair<int, int>> reports;
        kept_log::setOnCheckProgress([&](int total, int index) { reports.append({total, index}); });
        const struct Unhook {
            ~Unhook() { kept_log::setOnCheckProgress({}); }
        } unhook;
        ScratchDb made(kLargerIndexedSchema);
        const QString path = made.path();
        const QString backupPath = path + QStringLiteral(".backup");
        ASSERT_TRUE(QFile::copy(path, backupPath));
        // Some seven writes of 256 KB: the copy is found after the first.
        ASSERT_GT(QFileInfo(backupPath).size(), 6 * 256 * 1024);
        if (c.cutShort) {
            ASSERT_TRUE(QFile::resize(backupPath, 3 * 256 * 1024 + 5000));
        }
        const QByteArray backup = bytesOf(backupPath);
        auto conn = Connection::open(path);
        conn->handle();
        conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
        waitForNextFileTime(path);

        SlowCopyInPlace copy(backupPath, path, c.chunk, std::chrono::milliseconds(c.pauseMs));
        ASSERT_TRUE(copy.waitFor(32 * 1024));
        ASSERT_TRUE(copy.midWay());
        const QString said = refusalOfAWrite(*conn);
        ASSERT_TRUE(copy.finish());
        EXPECT_TRUE(said.contains(QStringLiteral("被另一个程序改写了"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QString::fromUtf8(c.says))) << said.toStdString();
        conn.reset();
        EXPECT_EQ(bytesOf(path), backup);
        if (!reports.isEmpty()) {
            EXPECT_EQ(reports.back().first, reports.back().second);
        }
    }
}

// The check of a copy found reads the whole file, seconds for a large one: its progress is
// reported from the start, as the check goes and never past the file's pages, and ends with all
// of them.
TEST(TakenFileTest, TheCheckOfACopyFoundReportsItsProgressAndEndsWithTheWhole) {
    QList<std::pair<int, int>> reports;
    kept_log::setOnCheckProgress([&](int total, int index) { reports.append({total, index}); });
    const struct Unhook {
        ~Unhook() { kept_log::setOnCheckProgress({}); }
    } unhook;
    ScratchDb made(QStringLiteral(
        "CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); CREATE INDEX t_v ON t (v); "
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
        "INSERT INTO t SELECT i, i % 977, 0 FROM n;"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("teamdata.vnd"));
    const QString backupPath = dir.filePath(QStringLiteral("backup.vnd"));
    ASSERT_TRUE(QFile::copy(made.path(), path) && QFile::copy(made.path(), backupPath));
    const int pages = int(bytesOf(backupPath).size() / 4096);

    auto conn = Connection::open(path);
    conn->execute(QStringLiteral("UPDATE t SET marked = 1 WHERE id <= 5"));
    waitForNextFileTime(path);
    ASSERT_TRUE(copyInPlace(backupPath, path));
    const QString said = refusalOfAWrite(*conn);
    EXPECT_TRUE(said.contains(QStringLiteral("单独检查是完整的"))) << said.toStdString();

    ASSERT_GE(reports.size(), 3);
    EXPECT_EQ(reports.front(), std::make_pair(pages, 0));
    EXPECT_EQ(reports.back(), std::make_pair(pages, pages));
    int shown = 0;
    for (qsizetype i = 1; i + 1 < reports.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(reports[i].first, pages);
        EXPECT_GE(reports[i].second, shown);
        EXPECT_LT(reports[i].second, pages);
        shown = reports[i].second;
    }
    EXPECT_GT(shown, 0);
}

} // namespace
