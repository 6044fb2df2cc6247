#pragma once

#include "pages/common/relatedform.h"

// The contact related-records form: for the current contact (g_CurConID, g_CurConEmail) the
// schedule items, the other contacts linked to it in either direction, the opportunities and the
// documents that its member linked to it, with group mail to the related contacts.
class form_con_related : public RelatedRecordsForm {
public:
    explicit form_con_related(QWidget* parent = nullptr);

    // The refresh for the current contact that the contact list asks for.
    void show_con_related() { ShowRelated(); }
};

// The description of the contact related-records form.
related::RelatedFormDef ContactRelatedDef();
