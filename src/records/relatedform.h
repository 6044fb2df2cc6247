#pragma once

#include "records/relatedquery.h"

#include <QString>

namespace records {

class AccountBox;
class ContactBox;
class OpportunityBox;
class TaskBox;
class DocumentBox;

// The row-follow flags of a related form's grids: a grid follows its current row only after the
// user has touched it. Every SetQuery clears them, so the moves of its own refresh show nothing.
struct RelatedFlags {
    int iShowTas = 0;
    int iShowCon = 0;
    int iShowOpp = 0;
    int iShowAcc = 0;
    int iShowDoc = 0;

    void reset() { iShowTas = iShowCon = iShowOpp = iShowAcc = iShowDoc = 0; }
};

// What the record classes need of a related-records form: its name (which link a tab lists), its
// flags, the record boxes of its tabs and its data control. A form returns null for a box it does
// not carry; a record class asked to show into a missing box fails with an error.
class RelatedForm {
public:
    virtual ~RelatedForm() = default;

    virtual QString Name() const = 0;
    virtual RelatedFlags& showFlags() = 0;

    virtual AccountBox* accountBox() { return nullptr; }
    virtual ContactBox* contactBox() { return nullptr; }
    virtual OpportunityBox* opportunityBox() { return nullptr; }
    virtual TaskBox* taskBox() { return nullptr; }
    virtual DocumentBox* documentBox() { return nullptr; }

    // The last steps of SetQuery: the data control takes the team database, the new record
    // source (when `query` has one) and refreshes; the grid of `query.listed` takes the columns.
    virtual void bindRelated(const RelatedQuery& query) = 0;
};

} // namespace records
