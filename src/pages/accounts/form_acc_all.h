#pragma once

#include "pages/common/listform.h"

// The account list form (pages 12-18, 20 and 54-59, and hidden on the detail page 11).
class form_acc_all : public listpages::ListForm {
public:
    explicit form_acc_all(QWidget* parent);
};
