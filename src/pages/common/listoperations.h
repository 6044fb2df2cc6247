#pragma once

#include "pages/common/listkind.h"
#include "platform/db/connection.h"
#include "platform/db/recordset.h"

#include <QStringList>
#include <memory>

class Adodc;
class QWidget;

// The bulk operations of a list page, without widgets: they act on the marked records of the list
// on screen (a record marked but not listed, say by an earlier list, is left alone).
namespace listpages {

// Items of the operation combo, by item data.
enum ListOperation {
    StarMarked = 0,
    UnstarMarked = 1,
    OperationSeparator = 2,
    ExportCsv = 3,
    ExportRevenue = 4,
};
// The items every kind offers, in order: item data is the position. The last is the kind's
// own export with sums where it has one.
QStringList BaseOperationItems(const ListKind& kind);
inline const QString kOperationPrompt = QStringLiteral("更多功能(对选择的记录)");
inline const QString kNothingMarked =
    QStringLiteral("您没有选择相应的记录,请在列表最左边一栏内选择");

// The marked records among the rows of `list`, with the list's columns, in the order the query
// returns them. Throws ComError when the database cannot be read.
std::shared_ptr<Recordset> MarkedRecords(const ListKind& kind, const Adodc& list);
// The statement it reads with: every marked record of the kind, with the list's columns.
QString MarkedRecordsSql(const ListKind& kind);

// The header fields of the exports: the member name's caption, then the captions of the kind's
// list-column settings in order, and for the revenue export its three sums (or the headers of
// the kind's own export with sums).
QStringList ExportHeader(const ListKind& kind, bool revenue);

// The sums of the revenue export for record `id` of member `email`: the outlay of its linked
// schedule items, and the expected and the probability-weighted expected sales of its linked
// opportunities, each in ten-thousandths (exact to four decimals); a sum over no rows is 0.
struct RevenueSums {
    qint64 outlay = 0, sales = 0, weighted = 0;
};
RevenueSums RevenueOf(Connection& conn, const ListKind& kind, qint32 id, const QString& email);

// Writes the CSV file of the marked records (from their first row) at `path`; with `revenue` each
// line ends with the record's sums. Progress goes to the status bar. Throws ComError; a file
// stopped by an error does not replace the one at `path`.
void WriteExport(const ListKind& kind, Recordset& marked, bool revenue, const QString& path);

// The export as the operation combo runs it: for the revenue export a notice first, then the
// save dialog with the default name, the file and the desktop's opener for it. Cancelling the
// dialog does nothing; a blank name says so. Returns the path written, empty when none was.
// Throws ComError when writing fails.
QString ExportMarked(const ListKind& kind, Recordset& marked, bool revenue, QWidget* parent);

} // namespace listpages
