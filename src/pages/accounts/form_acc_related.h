#pragma once

#include "pages/common/relatedform.h"

// The account related-records form: for the current account (g_CurAccID, g_CurAccEmail) the
// schedule items, contacts, opportunities and documents that its member linked to it, with
// group mail to the linked contacts.
class form_acc_related : public RelatedRecordsForm {
public:
    explicit form_acc_related(QWidget* parent = nullptr);

    // The refresh for the current account that the account list asks for.
    void show_acc_related() { ShowRelated(); }
};

// The description of the account related-records form.
related::RelatedFormDef AccountRelatedDef();
