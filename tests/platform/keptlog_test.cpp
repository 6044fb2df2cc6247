// What the program keeps of a file taken from under it is remembered only while it has the file
// open: once its last handle closes, another file may get the same device and inode.
#include "platform/db/fileid.h"
#include "platform/db/filewatch.h"
#include "platform/db/keptlog.h"
#include "support/scratchdb.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A handle of the program on the database at `path`, its file open; null when it cannot be.
sqlite3* openWatched(const QString& path) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                        file_watch::vfsName()) != SQLITE_OK ||
        sqlite3_exec(db, "SELECT COUNT(*) FROM t", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

TEST(KeptLogTest, TheRecordOfAFileGoesWithTheProgramsLastHandleOfIt) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);"));
    sqlite3* first = openWatched(db.path());
    sqlite3* second = openWatched(db.path());
    ASSERT_TRUE(first && second);
    const std::optional<FileId> file = FileId::at(QFile::encodeName(db.path()).toStdString());
    ASSERT_TRUE(file);

    EXPECT_FALSE(kept_log::toldOnce(*file));
    EXPECT_TRUE(kept_log::toldOnce(*file));
    sqlite3_close(first);
    EXPECT_TRUE(kept_log::toldOnce(*file)); // the other handle still has it open
    sqlite3_close(second);
    EXPECT_FALSE(kept_log::toldOnce(*file)); // a file with its device and inode is told anew
    kept_log::forget(*file);
}

} // namespace
