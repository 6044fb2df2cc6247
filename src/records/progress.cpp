/*
 * Keeps one progress callback for the whole program and forwards reports to it, or drops them when
 * it is empty.
 */
#include "records/progress.h"

#include <utility>

namespace records {

namespace {
// Built on first use, so it is ready even during static initialisation.
StatusReporter& reporter() {
    static StatusReporter r;
    return r;
}
} // namespace

StatusReporter setStatusReporter(StatusReporter r) {
    return std::exchange(reporter(), std::move(r));
}

void ShowStatus(int total, int index) {
    if (reporter())
        reporter()(total, index);
}

} // namespace records
