#include "records/relatedform.h"

#include "core/global.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"

namespace records {

void RelatedForm::bindRelated(const RelatedQuery& query) {
    bindRelatedQuery(required(dataControl()), required(grid(query.listed)), query);
}

void bindRelatedQuery(Adodc& adodc, DataGrid& grid, const RelatedQuery& query) {
    adodc.setConnectionString(g_ConnString);
    if (query.recordSource)
        adodc.setRecordSource(*query.recordSource);
    adodc.refresh();
    for (int i = 0; i < query.columns.size(); ++i) {
        const GridColumn& c = query.columns[i];
        DataGrid::Column column = grid.column(i);
        column.setWidth(ui::twips(c.widthTwips));
        if (!c.caption.isEmpty())
            column.setCaption(c.caption);
    }
}

} // namespace records
