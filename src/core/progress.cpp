/*
 * Passes progress reports to the one display installed for the process and closes a run that ended
 * short of its total.
 */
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

ProgressRun::~ProgressRun() {
    if (m_shown)
        ShowStatus(m_total, m_total);
}

void ProgressRun::step(int index) {
    if (m_total == 0)
        return;
    ShowStatus(m_total, index);
    // At the total nothing is left to close.
    m_shown = index != m_total;
}
