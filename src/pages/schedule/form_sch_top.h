#pragma once

#include "core/pagehooks.h"
#include "pages/common/topbar.h"

// The top bar of the schedule pages (31 to 34): the top bar of the list pages, except that the
// scope prompt only shows the member the calendar pane chose (no scope dialog), a keyword picked
// from the drop-down list waits for Enter, and the follow and comment links act only on the item
// and day pages while an item is current.
class form_sch_top : public listpages::TopBarForm {
public:
    explicit form_sch_top(QWidget* parent);

    // Whether the follow and comment links act now.
    static bool LinksActive();
};
