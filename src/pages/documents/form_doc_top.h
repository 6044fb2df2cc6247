#pragma once

#include "pages/common/topbar.h"

// The top bar of the document pages: the scope prompt and the keyword search over the
// documents' names and descriptions (documents carry no comments and no follow star).
class form_doc_top : public listpages::TopBarForm {
public:
    explicit form_doc_top(QWidget* parent);
};
