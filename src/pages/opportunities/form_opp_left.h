#pragma once

#include "pages/common/leftpane.h"

// The left pane of the opportunity pages.
class form_opp_left : public listpages::LeftPaneForm {
public:
    explicit form_opp_left(QWidget* parent);
};
