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

// One long operation's progress: each step is reported, and however the operation ends (a
// failure thrown out of it too), its last report is `total` of `total`, which takes the progress
// off the status bar. A run of no steps (`total` 0) reports nothing.
class ProgressRun {
public:
    explicit ProgressRun(int total)
        : m_total(total) {}
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Reports step `index` of the total.
    void step(int index);

private:
    int m_total;
    bool m_shown = false; // a step short of the total is on show
};
