// SQLite's log read as SQLite replays it: a log written by the sqlite3 library over four commits,
// then cut, or with a salt, a checksum, a page number or its header spoiled, is read back; the
// commits before the fault count, and nothing of the rest does.
#include "platform/db/filejudge.h"
#include "platform/db/logframes.h"
#include "support/scratchdb.h"

#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {

using file_watch::LogFrames;

constexpr int kHeaderBytes = 32;
constexpr int kFrameHeaderBytes = 24;
constexpr int kCommits = 4;

std::uint32_t getBigEndian(const QByteArray& bytes, int at) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData() + at);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

void putBigEndian(QByteArray& bytes, int at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char(value >> (24 - 8 * i));
}

// Writes the log's checksums anew as SQLite's log format defines them, summing words of the byte
// order its magic names: the header's, then each whole frame's, each continuing the one before.
void reseal(QByteArray& log, int pageSize) {
    const bool bigEndianWords = (getBigEndian(log, 0) & 1u) != 0;
    std::uint32_t s0 = 0, s1 = 0;
    const auto add = [&](int from, int size) {
        for (int i = from; i < from + size; i += 8) {
            QByteArray words = log.mid(i, 8);
            if (!bigEndianWords)
                for (int w = 0; w < 8; w += 4)
                    std::reverse(words.begin() + w, words.begin() + w + 4);
            s0 += getBigEndian(words, 0) + s1;
            s1 += getBigEndian(words, 4) + s0;
        }
    };
    const auto store = [&](int at) {
        putBigEndian(log, at, s0);
        putBigEndian(log, at + 4, s1);
    };
    add(0, kHeaderBytes - 8);
    store(kHeaderBytes - 8);
    for (int at = kHeaderBytes; at + kFrameHeaderBytes + pageSize <= log.size();
         at += kFrameHeaderBytes + pageSize) {
        add(at, 8);
        add(at + kFrameHeaderBytes, pageSize);
        store(at + 16);
    }
}

bool exec(sqlite3* db, const QString& sql) {
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The chunks (place in the database file, hash) of a page.
using Chunks = std::set<std::pair<std::uint64_t, std::uint64_t>>;

// A log as SQLite wrote it over kCommits commits, with what each commit wrote.
struct WrittenLog {
    int pageSize = 0;
    QByteArray log;                   // after the last commit
    std::vector<int> framesAfter;     // frames in the log after commit k (k = 0: before any)
    std::vector<std::uint32_t> pages; // the database's size in pages after commit k
    std::vector<Chunks> wrote;        // the chunks commit k changed or added (k >= 1)

    int frameAt(int frame) const { return kHeaderBytes + frame * (kFrameHeaderBytes + pageSize); }
};

// The database file once SQLite has folded `log` into `base`, in a folder of its own.
QByteArray folded(const QTemporaryDir& dir, const QByteArray& base, const QByteArray& log) {
    const QString path = dir.filePath(QStringLiteral("folded.db"));
    if (!writeFile(path, base) || !writeFile(path + QStringLiteral("-wal"), log))
        return {};
    sqlite3* db = nullptr;
    const bool done =
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
            SQLITE_OK &&
        exec(db, QStringLiteral("PRAGMA synchronous = OFF; PRAGMA wal_checkpoint(TRUNCATE);"));
    sqlite3_close(db);
    const QByteArray file = done ? bytesOf(path) : QByteArray();
    QFile::remove(path);
    return file;
}

// A table of rows with overflow pages; more rows; every row's leaf cell changed; a row whose
// overflow pages are zeros, so that the log ends in frames of zeros.
void writeLog(int pageSize, WrittenLog* written) {
    written->pageSize = pageSize;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("team.db"));
    const QByteArray name = QFile::encodeName(path);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(name.constData(), &db), SQLITE_OK);
    ASSERT_TRUE(exec(db, QStringLiteral("PRAGMA page_size = %1; PRAGMA journal_mode = WAL; "
                                        "CREATE TABLE t (id INTEGER PRIMARY KEY, n, v);")
                             .arg(pageSize)));
    // Closing folds the log into the file: the log of the commits below starts empty, and the
    // file is read before SQLite opens it again (closing a descriptor of our own would drop its
    // locks).
    ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
    const QByteArray base = bytesOf(path);
    ASSERT_EQ(base.size() % pageSize, 0);
    ASSERT_EQ(sqlite3_open(name.constData(), &db), SQLITE_OK);
    const auto closeDb = qScopeGuard([&] { sqlite3_close(db); });
    ASSERT_TRUE(
        exec(db, QStringLiteral("PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = OFF;")));

    const QString rows = QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                        "FROM k WHERE i < 3) INSERT INTO t (n, v) SELECT 0, "
                                        "randomblob(%1) FROM k;")
                             .arg(pageSize);
    const QString commits[kCommits] = {
        rows,
        rows,
        QStringLiteral("UPDATE t SET n = 1;"),
        QStringLiteral("INSERT INTO t (n, v) VALUES (0, zeroblob(%1));").arg(3 * pageSize),
    };
    written->framesAfter = {0};
    written->pages = {std::uint32_t(base.size() / pageSize)};
    written->wrote = {{}};
    QByteArray before = base;
    for (const QString& commit : commits) {
        ASSERT_TRUE(exec(db, commit)) << sqlite3_errmsg(db);
        // Copied while the connection is open, as closing it would fold the log away (SQLite
        // locks the index, not the log).
        written->log = bytesOf(path + QStringLiteral("-wal"));
        const int frameBytes = kFrameHeaderBytes + pageSize;
        ASSERT_EQ((written->log.size() - kHeaderBytes) % frameBytes, 0);
        written->framesAfter.push_back((written->log.size() - kHeaderBytes) / frameBytes);

        const QByteArray after = folded(dir, base, written->log);
        ASSERT_FALSE(after.isEmpty());
        written->pages.push_back(std::uint32_t(after.size() / pageSize));
        Chunks wrote;
        for (int at = 0; at < after.size(); at += pageSize)
            if (after.mid(at, pageSize) != before.mid(at, pageSize))
                for (int chunk = at; chunk < at + pageSize; chunk += int(file_watch::kDigestChunk))
                    wrote.emplace(
                        chunk / file_watch::kDigestChunk,
                        file_watch::chunkHash(after.constData() + chunk, file_watch::kDigestChunk));
        written->wrote.push_back(std::move(wrote));
        before = after;
    }
}

std::optional<LogFrames> readCopy(const QTemporaryDir& dir, const QByteArray& log) {
    const QString path = dir.filePath(QStringLiteral("copy-wal"));
    if (!writeFile(path, log))
        return std::nullopt;
    return file_watch::readLogFrames(
        Descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)));
}

// Each row spoils a copy of the log, then says which commits still count: those up to `counts`
// (0: none), or none returned at all when the header is bad (-1). Where a checksum would give
// the spoiling away before the check the row is about, the row writes the checksums anew.
TEST(LogFramesTest, OnlyTheCommitsBeforeAFaultCount) {
    constexpr int kNone = -1;
    using Spoil = std::function<void(QByteArray&, const WrittenLog&)>;
    const auto resealed = [](Spoil spoil) -> Spoil {
        return [=](QByteArray& log, const WrittenLog& w) {
            spoil(log, w);
            reseal(log, w.pageSize);
        };
    };
    const auto word = [&](int at, std::uint32_t value) {
        return resealed([=](QByteArray& log, const WrittenLog&) { putBigEndian(log, at, value); });
    };
    // The second frame of the second commit, after which two more commits follow.
    const auto midway = [](const WrittenLog& w) { return w.frameAt(w.framesAfter[1] + 1); };
    const struct {
        const char* name;
        Spoil spoil;
        int counts;
    } cases[] = {
        {"intact", [](QByteArray&, const WrittenLog&) {}, kCommits},
        {"checksums of little-endian words", word(0, 0x377f0682), kCommits},
        {"checksums of big-endian words", word(0, 0x377f0683), kCommits},
        {"the last frame cut where only zeros are missing",
         [](QByteArray& log, const WrittenLog& w) {
             log.truncate(w.frameAt(w.framesAfter[kCommits] - 1) + kFrameHeaderBytes +
                          w.pageSize / 2);
         },
         kCommits - 1},
        {"the last commit's commit frame missing",
         [](QByteArray& log, const WrittenLog& w) {
             log.truncate(w.frameAt(w.framesAfter[kCommits] - 1));
         },
         kCommits - 1},
        {"a frame's first salt wrong",
         [&](QByteArray& log, const WrittenLog& w) { log[midway(w) + 8] ^= 1; }, 1},
        {"a frame's second salt wrong",
         [&](QByteArray& log, const WrittenLog& w) { log[midway(w) + 15] ^= 1; }, 1},
        {"a byte of a frame's page flipped",
         [&](QByteArray& log, const WrittenLog& w) {
             log[midway(w) + kFrameHeaderBytes + w.pageSize / 3] ^= 0x40;
         },
         1},
        {"a frame of page 0",
         resealed([&](QByteArray& log, const WrittenLog& w) { putBigEndian(log, midway(w), 0); }),
         1},
        {"the log cut inside its header",
         [](QByteArray& log, const WrittenLog&) { log.truncate(16); }, kNone},
        {"a wrong magic", word(0, 0x377f0692), kNone},
        {"a wrong format version", word(4, 3007001), kNone},
        {"a page size not a power of two", resealed([](QByteArray& log, const WrittenLog& w) {
             putBigEndian(log, 8, std::uint32_t(w.pageSize * 3 / 2));
         }),
         kNone},
        {"a page size below 512", word(8, 256), kNone},
        {"a page size above 65536", word(8, 131072), kNone},
        {"a wrong header checksum",
         [](QByteArray& log, const WrittenLog&) { log[kHeaderBytes - 5] ^= 1; }, kNone},
    };

    for (const int pageSize : {512, 1024, 4096}) {
        SCOPED_TRACE(pageSize);
        WrittenLog written;
        writeLog(pageSize, &written);
        if (HasFatalFailure())
            return;
        // The rows rely on these: several frames in the second and last commits; every commit
        // writing chunks of its own; the last two frames' pages zeros in their second halves; and
        // SQLite's checksums reproduced here.
        ASSERT_GE(written.framesAfter[2] - written.framesAfter[1], 2);
        ASSERT_GE(written.framesAfter[kCommits] - written.framesAfter[kCommits - 1], 2);
        for (int k = 1; k <= kCommits; ++k)
            ASSERT_FALSE(written.wrote[k].empty());
        for (int frame = written.framesAfter[kCommits] - 2; frame < written.framesAfter[kCommits];
             ++frame) {
            const int half = written.frameAt(frame) + kFrameHeaderBytes + pageSize / 2;
            ASSERT_EQ(written.log.mid(half, pageSize / 2), QByteArray(pageSize / 2, '\0'));
        }
        QByteArray again = written.log;
        reseal(again, pageSize);
        ASSERT_EQ(again, written.log);

        QTemporaryDir dir;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            QByteArray log = written.log;
            c.spoil(log, written);
            const std::optional<LogFrames> frames = readCopy(dir, log);
            if (c.counts == kNone) {
                EXPECT_FALSE(frames);
                continue;
            }
            if (!frames) {
                ADD_FAILURE() << "no frames returned";
                continue;
            }
            EXPECT_EQ(frames->pagesAtCommit, written.pages[c.counts]);
            // How many chunks of each commit are held: all of those that count; none of the
            // rest's, but for what a commit that counts also wrote.
            Chunks counted;
            for (int k = 1; k <= c.counts; ++k)
                counted.insert(written.wrote[k].begin(), written.wrote[k].end());
            std::vector<std::size_t> held, expected;
            for (int k = 1; k <= kCommits; ++k) {
                std::size_t found = 0, own = 0;
                for (const auto& [place, hash] : written.wrote[k]) {
                    if (k > c.counts && counted.count({place, hash}))
                        continue;
                    ++own;
                    found += frames->holds(place, hash) ? 1 : 0;
                }
                held.push_back(found);
                expected.push_back(k <= c.counts ? own : 0);
            }
            EXPECT_EQ(held, expected);
        }
    }
}

} // namespace
