#pragma once

#include "platform/db/comerror.h"
#include "records/relatedquery.h"

#include <QString>

class Adodc;
class DataGrid;

namespace records {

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
// flags, the grids of its tabs and its data control. A form returns null for a grid it does not
// carry; a record class that needs a missing one fails with an error. (The record boxes that the
// form shows records in belong to the pages: pages/common/boxes/showrecord.h.)
class RelatedForm {
public:
    virtual ~RelatedForm() = default;

    virtual QString Name() const = 0;
    virtual RelatedFlags& showFlags() = 0;

    // The data control that all tabs share (Adodc1) and the grid of a kind's tab (dgrid_acc ...).
    virtual Adodc* dataControl() { return nullptr; }
    virtual DataGrid* grid(Kind) { return nullptr; }

    // The last steps of SetQuery: by default bindRelatedQuery on the form's data control and the
    // grid of `query.listed`.
    virtual void bindRelated(const RelatedQuery& query);
};

// A box, grid or data control that a form carries; error 438 when it has none.
template <typename T> T& required(T* control) {
    if (!control)
        throw ComError(438, QStringLiteral("对象不支持该属性或方法"));
    return *control;
}

// The data control takes the team database and the query's record source (when it has one) and
// refreshes; then the grid takes the query's column widths (twips) and captions. Errors (a record
// source that fails, a grid with fewer columns) go to the caller.
void bindRelatedQuery(Adodc& adodc, DataGrid& grid, const RelatedQuery& query);

} // namespace records
