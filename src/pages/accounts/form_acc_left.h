#pragma once

#include "pages/common/leftpane.h"

// The left pane of the account pages.
class form_acc_left : public listpages::LeftPaneForm {
public:
    explicit form_acc_left(QWidget* parent);
};
