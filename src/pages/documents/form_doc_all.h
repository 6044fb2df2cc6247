#pragma once

#include "pages/common/listform.h"

// The document list form (pages 40 and 41, and hidden on the detail page 39).
class form_doc_all : public listpages::ListForm {
public:
    explicit form_doc_all(QWidget* parent);
};
