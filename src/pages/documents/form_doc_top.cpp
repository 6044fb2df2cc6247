/*
 * Sets up the shared top bar with the document list kind.
 */
#include "pages/documents/form_doc_top.h"

#include "pages/documents/dockind.h"

form_doc_top::form_doc_top(QWidget* parent)
    : TopBarForm(parent, DocumentListKind()) {}
