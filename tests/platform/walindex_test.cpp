// What the program reads of the log's index: who folds the log now, asked of another process's
// lock without taking it.
#include "platform/db/descriptor.h"
#include "platform/db/walindex.h"
#include "support/lockholder.h"
#include "support/scratchdb.h"

#include <QFile>
#include <fcntl.h>
#include <gtest/gtest.h>

namespace {

// Another process's fold holds the index's checkpoint lock: seen while held, on that lock alone,
// and no more once it lets go. The question takes no lock, so it cannot make that fold fail.
TEST(WalIndexTest, AFoldOfAnotherProcessIsSeenByItsLock) {
    ScratchDb db(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY);"));
    const QString index = db.path() + QStringLiteral("-shm");
    QFile made(index);
    ASSERT_TRUE(made.open(QIODevice::WriteOnly) && made.resize(32768));
    made.close();
    const Descriptor fd(::open(QFile::encodeName(index).constData(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(fd);

    EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
    {
        const LockHolder folding(index, wal_index::kLocksAt + wal_index::kCheckpointLock, 1,
                                 F_WRLCK);
        ASSERT_TRUE(folding.held());
        EXPECT_TRUE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
        EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kWriteLock));
        // The question left the lock as it was: no one else can take it now.
        EXPECT_TRUE(lockedForOthers(index, wal_index::kLocksAt + wal_index::kCheckpointLock, 1));
    }
    EXPECT_FALSE(wal_index::heldElsewhere(fd.get(), wal_index::kCheckpointLock));
}

} // namespace
