#pragma once

#include "pages/common/leftpane.h"

// The left pane of the contact pages: nine list links (among them today's birthdays) and the
// home page's.
class form_con_left : public listpages::LeftPaneForm {
public:
    explicit form_con_left(QWidget* parent);
};
