#pragma once

#include "pages/common/topbar.h"

// The top bar of the contact pages.
class form_con_top : public listpages::TopBarForm {
public:
    explicit form_con_top(QWidget* parent);
};
