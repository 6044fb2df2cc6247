#include "platform/db/busy.h"

#include <cstdint>
#include <sqlite3.h>

namespace {

int tryAgain(void* ms, int tries) {
    // Each try sleeps at least a millisecond, so that the tries span at least the time asked.
    if (tries >= static_cast<int>(reinterpret_cast<std::intptr_t>(ms)))
        return 0;
    sqlite3_sleep(1);
    return 1;
}

} // namespace

void waitForLocks(sqlite3* db, int ms) {
    if (ms <= 0)
        sqlite3_busy_handler(db, nullptr, nullptr);
    else
        sqlite3_busy_handler(db, tryAgain, reinterpret_cast<void*>(std::intptr_t(ms)));
}
