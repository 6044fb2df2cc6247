#pragma once

#include "pages/common/relatedform.h"

// The schedule related-records form: for the current schedule item (g_CurTasID, g_CurTasEmail)
// the accounts, contacts, opportunities and documents that its member linked to it, with group
// mail to the linked contacts. It stands under the day list and under the item page.
class form_sch_related : public RelatedRecordsForm {
public:
    explicit form_sch_related(QWidget* parent = nullptr);

    // The refresh for the current item that the day list and the item page ask for.
    void Show_Sch_Related() { ShowRelated(); }
    // The contacts tab's "add a contact record" link: with no contact shown it asks for one
    // first; this program adds no records, so with a contact shown it does nothing.
    void AddContactRecord();
};

// The description of the schedule related-records form.
related::RelatedFormDef ScheduleRelatedDef();
