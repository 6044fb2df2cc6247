#include "core/progress.h"

namespace {
ProgressDisplay* g_display = nullptr;
}

ProgressDisplay* progressDisplay() {
    return g_display;
}

void setProgressDisplay(ProgressDisplay* display) {
    g_display = display;
}

void ShowStatus(int pTotal, int pIndex) {
    if (g_display)
        g_display->ShowStatus(pTotal, pIndex);
}
