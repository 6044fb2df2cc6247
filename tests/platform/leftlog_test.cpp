// What a session left beside the team database when it ended abnormally (a kill -9) or read a
// read-only file, settled at the next start before the first connection: a log is replayed only
// into the file it was written on; a log in use by another program, and its index, are left alone;
// an index that a read-only session left read-only is no trap.
#include "platform/db/connection.h"
#include "platform/db/filewatch.h"
#include "platform/db/leftlog.h"
#include "support/ordinaryuser.h"
#include "support/outsidecopy.h"
#include "support/programsession.h"
#include "support/scratchdb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The logs kept aside beside the database at `path` as not of the file there.
QStringList keptLogs(const QString& path) {
    const QFileInfo file(path);
    QStringList kept;
    for (const QFileInfo& found :
         QDir(file.absolutePath())
             .entryInfoList({file.fileName() + QStringLiteral("-wal.of-another-file-*")},
                            QDir::Files))
        kept << found.absoluteFilePath();
    return kept;
}

std::uint32_t bigEndian(const QByteArray& bytes, qsizetype at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// A fold of the log into the file cut short, as a crash in its middle leaves it: the file grown
// to the log's size at its last commit (zeros, as SQLite's size hint grows it), then the pages of
// the first half of the log's frames written into it.
bool foldPartly(const QString& path, const QByteArray& log) {
    const std::uint32_t pageSize = bigEndian(log, 8);
    const qsizetype frameBytes = 24 + qsizetype(pageSize);
    const qsizetype frames = (log.size() - 32) / frameBytes;
    std::uint32_t pages = 0;
    for (qsizetype i = 0; i < frames; ++i)
        if (const std::uint32_t after = bigEndian(log, 32 + i * frameBytes + 4))
            pages = after;
    QFile file(path);
    if (frames < 2 || !file.open(QIODevice::ReadWrite) ||
        (file.size() < qint64(pages) * pageSize && !file.resize(qint64(pages) * pageSize)))
        return false;
    for (qsizetype i = 0; i < frames / 2; ++i) {
        const qsizetype at = 32 + i * frameBytes;
        if (!file.seek(qint64(bigEndian(log, at) - 1) * pageSize) ||
            file.write(log.constData() + at + 24, pageSize) != pageSize)
            return false;
    }
    return true;
}

const QString kTable =
    QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v, marked); "
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                   "INSERT INTO t SELECT i, hex(randomblob(500)), 0 FROM n;");

QString marking(int upTo) {
    return QStringLiteral("UPDATE t SET marked = 1 WHERE id <= %1;").arg(upTo);
}

// The program killed with marks in its log (a table t of 400 rows, 3 marked in a backup taken
// before, 6 in the file since), then: started again; an older backup copied over the file, then
// started; killed in the middle of a fold of a log that also grew the file, then started. Or the
// log written by another program, which still has it open, or was killed: the program never saw
// that log start. A log that belongs is replayed (read back, the marks are there and the file is
// sound); one that does not, or cannot be confirmed, is kept aside byte for byte, its index
// removed, the file opens as it was, and the user is told where the log is; one in use is left as
// it is, with its index.
TEST(LeftLogTest, ALogIsReplayedOnlyIntoTheFileItWasWrittenOn) {
    enum class Then { Start, PutBackABackup, FoldPartly, InUse, ToolKilled };
    const struct {
        const char* name;
        Then then;
        bool keptAside;
        long long marked; // read back after the start
    } cases[] = {
        {"killed, then started", Then::Start, false, 12},
        {"killed, an older backup copied over the file", Then::PutBackABackup, true, 3},
        {"killed in the middle of a fold", Then::FoldPartly, false, 12 + 200},
        {"in use by the sqlite3 tool", Then::InUse, false, 12},
        {"the sqlite3 tool killed", Then::ToolKilled, true, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDb db(kTable);
        const QString path = db.path();
        const QString log = path + QStringLiteral("-wal");
        const QString index = path + QStringLiteral("-shm");
        ASSERT_TRUE(programSession(path, marking(3)));
        const QString backup = path + QStringLiteral(".backup");
        ASSERT_TRUE(QFile::copy(path, backup));
        ASSERT_TRUE(programSession(path, marking(6)));
        // And one that only read it: what the program recorded is the file as it is.
        ASSERT_TRUE(programSession(path, QStringLiteral("SELECT COUNT(*) FROM t;")));

        QProcess tool;
        if (c.then == Then::InUse || c.then == Then::ToolKilled) {
            tool.start(QStringLiteral("sqlite3"), {path});
            tool.write((QStringLiteral("PRAGMA journal_mode=WAL; ") + marking(12) +
                        QStringLiteral(" SELECT 'ready';\n"))
                           .toUtf8());
            while (!tool.readAllStandardOutput().contains("ready"))
                ASSERT_TRUE(tool.waitForReadyRead(30000)) << "the sqlite3 tool did not answer";
            if (c.then == Then::ToolKilled) {
                tool.kill();
                ASSERT_TRUE(tool.waitForFinished(30000));
            }
        } else {
            const QString grow = c.then == Then::FoldPartly
                                     ? QStringLiteral("INSERT INTO t SELECT id + 1000, "
                                                      "hex(randomblob(500)), 1 FROM t WHERE id "
                                                      "<= 200;")
                                     : QString();
            EXPECT_EXIT(programSessionKilled(path, marking(12) + grow), testing::ExitedWithCode(0),
                        "");
        }
        const QByteArray logBytes = bytesOf(log);
        ASSERT_GT(logBytes.size(), 32);
        ASSERT_TRUE(QFileInfo::exists(index));
        if (c.then == Then::PutBackABackup) {
            ASSERT_TRUE(copyInPlace(backup, path));
        } else if (c.then == Then::FoldPartly) {
            ASSERT_TRUE(foldPartly(path, logBytes));
        }
        const QByteArray fileBytes = bytesOf(path);

        const QString told = left_log::settle(path);

        const QStringList kept = keptLogs(path);
        if (c.keptAside) {
            ASSERT_EQ(kept.size(), 1);
            EXPECT_EQ(bytesOf(kept.front()), logBytes);
            EXPECT_FALSE(QFileInfo::exists(log));
            EXPECT_FALSE(QFileInfo::exists(index));
            EXPECT_TRUE(told.contains(QStringLiteral("不属于现在的数据库文件")))
                << told.toStdString();
            EXPECT_TRUE(told.contains(QDir::toNativeSeparators(kept.front())))
                << told.toStdString();
        } else {
            EXPECT_TRUE(kept.isEmpty());
            EXPECT_EQ(told, QString());
            EXPECT_EQ(bytesOf(log), logBytes);
            EXPECT_TRUE(QFileInfo::exists(index));
        }
        EXPECT_EQ(bytesOf(path), fileBytes); // settled without a write
        if (c.then == Then::InUse) {
            tool.closeWriteChannel();
            ASSERT_TRUE(tool.waitForFinished(30000));
        }
        const Found found = readWithSqlite(path);
        EXPECT_EQ(found.integrity, QStringLiteral("ok"));
        EXPECT_EQ(found.marked, c.marked);
    }
}

bool writable(const QString& path) {
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

// A session on a read-only database leaves its log's index (and an empty log) in the file's
// mode; once the user made the file writable, as the read-only notice asks, the next start writes.
TEST(LeftLogTest, AReadOnlySessionLeavesNothingThatKeepsTheNextStartReadOnly) {
    if (!ordinary_user::Is())
        return ordinary_user::RunAsOne();
    ScratchDb db(kTable);
    const QString path = db.path();
    const QByteArray file = QFile::encodeName(path);
    ASSERT_TRUE(programSession(path, marking(1)));
    ASSERT_EQ(::chmod(file.constData(), 0444), 0);
    {
        const auto readOnly = Connection::open(path);
        EXPECT_TRUE(readOnly->writeRefusal().has_value());
        EXPECT_EQ(readOnly->scalar(QStringLiteral("SELECT COUNT(*) FROM t WHERE marked")).toLong(),
                  1);
    }
    // The connection's handle is kept for the next: a connection to another file lets it go.
    ScratchDb other(kTable);
    Connection::open(other.path()).reset();
    const QString index = path + QStringLiteral("-shm");
    ASSERT_TRUE(QFileInfo::exists(index));
    ASSERT_FALSE(writable(index));
    ASSERT_EQ(::chmod(file.constData(), 0644), 0);

    EXPECT_EQ(left_log::settle(path), QString());
    const auto conn = Connection::open(path);
    EXPECT_FALSE(conn->writeRefusal().has_value());
    EXPECT_EQ(conn->execute(marking(2)), 2);
    EXPECT_EQ(readWithSqlite(path).marked, 2);
}

} // namespace
