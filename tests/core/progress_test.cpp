// A long operation's progress leaves the status bar however the operation ends: its last report
// is always the whole of it, once.
#include "core/progress.h"

#include <QList>
#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>

namespace {

class Recorder : public ProgressDisplay {
public:
    Recorder() { setProgressDisplay(this); }
    ~Recorder() override { setProgressDisplay(nullptr); }
    void ShowStatus(int total, int index) override { steps.append({total, index}); }
    QList<std::pair<int, int>> steps;
};

using Steps = QList<std::pair<int, int>>;

TEST(ProgressRunTest, EndsWithTheWholeAfterAFailureAndOnlyOnceAfterSuccess) {
    const struct {
        const char* name;
        int total;
        int failAfter; // steps done before a failure is thrown; -1 for none
        Steps shown;
    } cases[] = {
        {"done", 3, -1, {{3, 1}, {3, 2}, {3, 3}}},
        {"failed half way", 4, 2, {{4, 1}, {4, 2}, {4, 4}}},
        {"failed before a step", 4, 0, {}},
        {"nothing to do", 0, -1, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        try {
            ProgressRun progress(c.total);
            for (int i = 1; i <= c.total; ++i) {
                if (i - 1 == c.failAfter)
                    throw std::runtime_error("write failed");
                progress.step(i);
            }
        } catch (const std::runtime_error&) {
        }
        EXPECT_EQ(recorder.steps, c.shown);
    }
}

} // namespace
