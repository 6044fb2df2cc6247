#pragma once

// Progress of a long operation, shown by the main window's status bar. Operations report step
// `pIndex` of `pTotal` after each step and `pTotal` of `pTotal` when done. Without a display
// installed (no main window, most tests) a report does nothing.
class ProgressDisplay {
public:
    virtual ~ProgressDisplay() = default;
    virtual void ShowStatus(int pTotal, int pIndex) = 0;
};

// The display in use; the main window installs itself, a test may install a recorder.
ProgressDisplay* progressDisplay();
void setProgressDisplay(ProgressDisplay* display);

// Reports progress to the display in use.
void ShowStatus(int pTotal, int pIndex);
