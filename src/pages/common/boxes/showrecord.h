#pragma once

#include <QString>

namespace records {
class Account;
class Contact;
class Opportunity;
class Task;
class document;
} // namespace records

namespace boxes {

class RecordBox;
class AccountBox;
class ContactBox;
class OpportunityBox;
class TaskBox;
class DocumentBox;

// The record boxes that a related-records form carries, one per kind; null for a box it does not
// carry. Showing a record into a missing box fails with error 438.
class RecordBoxes {
public:
    virtual ~RecordBoxes() = default;
    virtual AccountBox* accountBox() { return nullptr; }
    virtual ContactBox* contactBox() { return nullptr; }
    virtual OpportunityBox* opportunityBox() { return nullptr; }
    virtual TaskBox* taskBox() { return nullptr; }
    virtual DocumentBox* documentBox() { return nullptr; }
};

// The Show… of each kind: loads record `id` of member `email` into the record object (its
// Init…, which reads the record's oForm for the links it needs) and fills the kind's box of
// `boxes`, with the record's schedule history where the box has one. Load errors are reported by
// the record object; a missing box throws ComError 438 before anything is loaded.
void ShowAccount(records::Account& account, RecordBoxes* boxes, qint32 id, const QString& email,
                 bool bRelOpp);
void ShowContact(records::Contact& contact, RecordBoxes* boxes, qint32 id, const QString& email,
                 bool bRelOpp);
void ShowOpportunity(records::Opportunity& opportunity, RecordBoxes* boxes, qint32 id,
                     const QString& email);
void ShowTask(records::Task& task, RecordBoxes* boxes, qint32 id, const QString& email);
void ShowDocument(records::document& doc, RecordBoxes* boxes, qint32 id, const QString& email);

} // namespace boxes
