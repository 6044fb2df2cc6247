/*
 * Loads one record and shows it in the form's box for its kind. Each function first fetches the
 * box, then lets the record object load itself, then fills the box from it; accounts, contacts and
 * opportunities get their schedule history last. This order matters, because the fill and the
 * history both read fields that the load sets.
 */
#include "pages/common/boxes/showrecord.h"

#include "core/dialogparts.h"
#include "pages/common/boxes/accountbox.h"
#include "pages/common/boxes/contactbox.h"
#include "pages/common/boxes/documentbox.h"
#include "pages/common/boxes/opportunitybox.h"
#include "pages/common/boxes/taskbox.h"
#include "records/account.h"
#include "records/contact.h"
#include "records/document.h"
#include "records/opportunity.h"
#include "records/task.h"
#include "records/taskhistory.h"

namespace boxes {

namespace {

// A box that the form carries; error 438 when it has none.
template <typename Box> Box& box(RecordBoxes* boxes, Box* (RecordBoxes::*which)()) {
    // A null `boxes` and an accessor that returns null both end in the same error.
    return records::required(boxes ? (boxes->*which)() : nullptr);
}

// Fills `b` with `record`, each text shown from its beginning.
template <typename Box, typename Record> void fill(Box& b, const Record& record) {
    b.fill(record);
    // Has to come after the fill, since setting a line edit's text moves its cursor to the end and
    // a long text would show its tail.
    showTextStarts(&b);
}

} // namespace

void ShowAccount(records::Account& account, RecordBoxes* boxes, qint32 id, const QString& email,
                 bool bRelOpp) {
    // Fetched before InitAccount, so that a missing box leaves the record object unchanged.
    AccountBox& b = box(boxes, &RecordBoxes::accountBox);
    account.InitAccount(id, email, bRelOpp);
    fill(b, account);
    // Uses the id held by the loaded record, the same one that fill keeps as the shown id.
    b.setHistory(records::TaskHistoryText(Kind::Account, account.ID, email));
}

void ShowContact(records::Contact& contact, RecordBoxes* boxes, qint32 id, const QString& email,
                 bool bRelOpp) {
    ContactBox& b = box(boxes, &RecordBoxes::contactBox);
    contact.InitContact(id, email, bRelOpp);
    fill(b, contact);
    b.setHistory(records::TaskHistoryText(Kind::Contact, contact.ID, email));
}

void ShowOpportunity(records::Opportunity& opportunity, RecordBoxes* boxes, qint32 id,
                     const QString& email) {
    OpportunityBox& b = box(boxes, &RecordBoxes::opportunityBox);
    opportunity.InitOpportunity(id, email);
    fill(b, opportunity);
    b.setHistory(records::TaskHistoryText(Kind::Opportunity, opportunity.ID, email));
}

void ShowTask(records::Task& task, RecordBoxes* boxes, qint32 id, const QString& email) {
    TaskBox& b = box(boxes, &RecordBoxes::taskBox);
    task.InitTask(id, email);
    // The task box has no history, so the fill is the last step.
    fill(b, task);
}

void ShowDocument(records::document& doc, RecordBoxes* boxes, qint32 id, const QString& email) {
    DocumentBox& b = box(boxes, &RecordBoxes::documentBox);
    doc.InitDocument(id, email);
    fill(b, doc);
}

} // namespace boxes
