// A handle's wait for another SQLite user's lock ends at its limit on a monotonic clock, however
// much longer than asked each of its sleeps took.
#include "platform/db/busy.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Clock = LockWait::Clock;

TEST(LockWaitTest, EndsAtItsLimitAndNoSleepPassesIt) {
    // What each sleep took beyond what it asked: none, the system's usual overshoot of a short
    // sleep, and a process stopped for longer than the whole wait.
    for (const Clock::duration over :
         {Clock::duration(0us), Clock::duration(130us), Clock::duration(7s)}) {
        LockWait wait;
        const Clock::time_point begin = Clock::time_point() + 1h;
        Clock::time_point now = begin;
        int tries = 0;
        for (Clock::duration sleep; (sleep = wait.sleepBefore(tries, 5000ms, now)) > 0ns; ++tries) {
            ASSERT_LE(sleep, 1ms);
            ASSERT_LE(now + sleep, begin + 5000ms) << "try " << tries;
            now += sleep + over;
        }
        EXPECT_GE(now - begin, 5000ms) << over.count();
        EXPECT_LE(now - begin, 5000ms + over) << over.count();
    }
}

TEST(LockWaitTest, EachLockBeginsAWaitOfItsOwn) {
    LockWait wait;
    Clock::time_point now = Clock::time_point() + 1h;
    EXPECT_EQ(wait.sleepBefore(0, 5ms, now), 1ms);
    now += 6ms;
    EXPECT_EQ(wait.sleepBefore(1, 5ms, now), 0ns);
    // SQLite counts the tries of the next lock from 0 again: its wait is a whole one.
    EXPECT_EQ(wait.sleepBefore(0, 5ms, now), 1ms);
    now += 4500us;
    EXPECT_EQ(wait.sleepBefore(1, 5ms, now), 500us);
}

} // namespace
