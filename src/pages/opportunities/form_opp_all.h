#pragma once

#include "pages/common/listform.h"

// The opportunity list form (pages 3-10 and 45-53, and hidden on the detail page 2, whose
// cursor it is).
class form_opp_all : public listpages::ListForm {
public:
    explicit form_opp_all(QWidget* parent);
};
