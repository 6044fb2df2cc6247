/*
 * Points the one shared data control at the linked records of a kind, refreshes it, then lays out
 * that kind's grid by column position.
 */
#include "pages/common/relatedgrids.h"

#include "core/global.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"

namespace related {

void SetQuery(RelatedGrids& form, Kind listed) {
    const records::RelatedQuery query = records::relatedQuery(listed, form.Name());
    // Cleared first, so the flags are zero even when a lookup below throws.
    form.showFlags().reset();
    Adodc& adodc = records::required(form.dataControl());
    DataGrid& grid = records::required(form.grid(listed));
    adodc.setConnectionString(g_ConnString);
    // Without one, the refresh reuses the source the control already holds.
    if (query.recordSource)
        adodc.setRecordSource(*query.recordSource);
    adodc.refresh();
    for (int i = 0; i < query.columns.size(); ++i) {
        const records::GridColumn& c = query.columns[i];
        DataGrid::Column column = grid.column(i);
        column.setWidth(ui::twips(c.widthTwips));
        if (!c.caption.isEmpty())
            column.setCaption(c.caption);
    }
}

} // namespace related
