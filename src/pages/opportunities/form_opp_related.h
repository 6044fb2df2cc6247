#pragma once

#include "pages/common/relatedform.h"

// The opportunity related-records form: for the current opportunity (g_CurOppID, g_CurOppEmail)
// the schedule items, contacts, accounts and documents that its member linked to it, the
// contacts' and accounts' part in the opportunity, and group mail to the linked contacts.
class form_opp_related : public RelatedRecordsForm {
public:
    explicit form_opp_related(QWidget* parent = nullptr);

    // The refresh for the current opportunity that the opportunity list asks for.
    void Show_Opp_Related() { ShowRelated(); }
};

// The description of the opportunity related-records form.
related::RelatedFormDef OpportunityRelatedDef();
