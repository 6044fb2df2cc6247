#pragma once

#include "core/kind.h"
#include "records/relatedform.h"
#include "records/relatedquery.h"

class Adodc;
class DataGrid;

namespace related {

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

// A related-records form as its grids see it: its name (which link a tab lists), its flags, the
// grids of its tabs and the data control they share. A form returns null for a grid it does not
// carry; binding a missing one fails with an error.
class RelatedGrids : public records::RelatedForm {
public:
    virtual RelatedFlags& showFlags() = 0;
    // The data control that all tabs share (Adodc1) and the grid of a kind's tab (dgrid_acc ...).
    virtual Adodc* dataControl() { return nullptr; }
    virtual DataGrid* grid(Kind) { return nullptr; }
};

// Binds the form's data control to the records of kind `listed` linked to the current record of
// the form's kind (records/relatedquery.h), clears the form's row-follow flags and lays out the
// grid of `listed`: the data control takes the team database and the query's record source (when
// it has one) and refreshes; the grid takes the query's column widths (twips) and captions.
// Errors (a missing grid or data control, a record source that fails, a grid with fewer columns)
// go to the caller.
void SetQuery(RelatedGrids& form, Kind listed);

} // namespace related
