/*
 * Points a data control at a query, refreshes it and sizes the grid columns, where a fill column
 * takes what the fixed widths leave. bindRelated fetches the control and the grid from the form
 * and raises error 438 when either is missing.
 */
#include "records/relatedform.h"

#include "core/global.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"

#include <algorithm>

namespace records {

namespace {
constexpr int kNarrowestFill = 40; // pixels, however narrow the grid
} // namespace

void RelatedForm::bindRelated(const RelatedQuery& query) {
    bindRelatedQuery(required(dataControl()), required(grid(query.listed)), query);
}

void bindRelatedQuery(Adodc& adodc, DataGrid& grid, const RelatedQuery& query) {
    adodc.setConnectionString(g_ConnString);
    // Without a record source in the query the control keeps the one it has.
    if (query.recordSource)
        adodc.setRecordSource(*query.recordSource);
    adodc.refresh();
    int fixed = 0;
    for (const GridColumn& c : query.columns)
        fixed += std::max(0, ui::twips(c.widthTwips));
    // With 300 pixels of room and 280 fixed, 20 are left and a fill column gets 40.
    const int fill = std::max(kNarrowestFill, grid.columnRoom() - fixed);
    for (int i = 0; i < query.columns.size(); ++i) {
        const GridColumn& c = query.columns[i];
        DataGrid::Column column = grid.column(i);
        column.setWidth(c.widthTwips == GridColumn::kFill ? fill : ui::twips(c.widthTwips));
        // An empty caption leaves the column's caption as it is.
        if (!c.caption.isEmpty())
            column.setCaption(c.caption);
    }
}

} // namespace records
