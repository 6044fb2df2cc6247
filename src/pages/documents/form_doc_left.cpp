/*
 * Sets up the shared left pane with the document list kind.
 */
#include "pages/documents/form_doc_left.h"

#include "pages/documents/dockind.h"

form_doc_left::form_doc_left(QWidget* parent)
    : LeftPaneForm(parent, DocumentListKind()) {}
