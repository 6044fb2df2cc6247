#pragma once

#include "pages/common/topbar.h"

// The top bar of the account pages.
class form_acc_top : public listpages::TopBarForm {
public:
    explicit form_acc_top(QWidget* parent);
};
