#pragma once

#include "pages/common/relatedform.h"

// The document related-records form: for the current document (g_CurDocID, g_CurDocEmail) the
// accounts, contacts, opportunities and schedule items that its member linked to it, with group
// mail to the linked contacts. It writes nothing.
class form_doc_related : public RelatedRecordsForm {
public:
    explicit form_doc_related(QWidget* parent = nullptr);

    // The refresh for the current document that the document list asks for.
    void Show_Doc_Related() { ShowRelated(); }
};

// The description of the document related-records form.
related::RelatedFormDef DocumentRelatedDef();
