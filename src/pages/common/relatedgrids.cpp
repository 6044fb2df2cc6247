#include "pages/common/relatedgrids.h"

#include "core/global.h"
#include "platform/grid/adodc.h"
#include "platform/grid/datagrid.h"
#include "platform/ui/seams.h"

#include <algorithm>

namespace related {

namespace {
constexpr int kNarrowestFill = 40; // pixels, however narrow the grid
} // namespace

void SetQuery(RelatedGrids& form, Kind listed) {
    const records::RelatedQuery query = records::relatedQuery(listed, form.Name());
    form.showFlags().reset();
    Adodc& adodc = records::required(form.dataControl());
    DataGrid& grid = records::required(form.grid(listed));
    adodc.setConnectionString(g_ConnString);
    if (query.recordSource)
        adodc.setRecordSource(*query.recordSource);
    adodc.refresh();
    int fixed = 0;
    for (const records::GridColumn& c : query.columns)
        fixed += std::max(0, ui::twips(c.widthTwips));
    const int fill = std::max(kNarrowestFill, grid.columnRoom() - fixed);
    for (int i = 0; i < query.columns.size(); ++i) {
        const records::GridColumn& c = query.columns[i];
        DataGrid::Column column = grid.column(i);
        column.setWidth(c.widthTwips == records::GridColumn::kFill ? fill
                                                                   : ui::twips(c.widthTwips));
        if (!c.caption.isEmpty())
            column.setCaption(c.caption);
    }
}

} // namespace related
