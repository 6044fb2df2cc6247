#pragma once

#include "pages/common/leftpane.h"

// The left pane of the document pages.
class form_doc_left : public listpages::LeftPaneForm {
public:
    explicit form_doc_left(QWidget* parent);
};
