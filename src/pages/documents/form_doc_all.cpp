/*
 * Sets up the shared list form with the document list kind.
 */
#include "pages/documents/form_doc_all.h"

#include "pages/documents/dockind.h"

form_doc_all::form_doc_all(QWidget* parent)
    : ListForm(parent, DocumentListKind()) {}
