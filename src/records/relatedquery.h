#pragma once

#include "core/kind.h"

#include <QList>
#include <QString>
#include <optional>

// What a related-records tab lists: the records of one kind linked to the current record of the
// form's own kind, of the same member only, and how the tab's grid shows them.
namespace records {

struct GridColumn {
    // The width of a column that takes what the grid's other shown columns leave of it.
    static constexpr int kFill = -1;
    QString field;
    int widthTwips = 0; // 0 hides the column; it stays in the rows for the form to read
    QString caption;    // empty: the grid keeps its caption
};

struct RelatedQuery {
    Kind listed = Kind::Account;
    // The data control's new record source; none when the form is not one that lists this kind,
    // in which case the data control keeps its record source and is only refreshed.
    std::optional<QString> recordSource;
    QList<GridColumn> columns; // in grid order
};

// The query for the tab of `listed` records on the related form `formName`, linked to `current`
// (the current record of the form's kind). The member e-mail is written as a quoted literal.
RelatedQuery relatedQuery(Kind listed, const QString& formName, const CurrentRecord& current);

// The same, linked to the current record that the pages keep in g_CurAccID, g_CurAccEmail ...
RelatedQuery relatedQuery(Kind listed, const QString& formName);

} // namespace records
