#pragma once

#include "pages/common/topbar.h"

// The top bar of the opportunity pages.
class form_opp_top : public listpages::TopBarForm {
public:
    explicit form_opp_top(QWidget* parent);
};
