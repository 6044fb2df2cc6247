#pragma once

#include <functional>

// Progress of the statistics runs. The main window installs its ShowStatus here; until it does,
// or in tests that install a recorder, reports go wherever the installed function sends them.
namespace records {

using StatusReporter = std::function<void(int total, int index)>;

// Installs the reporter (an empty function drops reports); returns the previous one.
StatusReporter setStatusReporter(StatusReporter reporter);

// Shows progress `index` of `total`; `index == total` ends the display.
void ShowStatus(int total, int index);

} // namespace records
