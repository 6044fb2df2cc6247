/*
 * Presents the recordset of a data control as a Qt table model, adding a caption and a display
 * format to each column. Cell values are not stored: data() reads them from the recordset on
 * demand, while the row count and columns are taken over in rebuild(), which the control's signals
 * trigger. Caption changes can be held and then announced as one range, which spares the header
 * repeated layouts.
 */
#include "platform/grid/recordsetmodel.h"

#include "platform/db/comerror.h"
#include "platform/grid/adodc.h"

namespace {

// Null, text and other types not listed count as not ticked, without being converted.
bool isTrue(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Boolean:
    case Variant::Type::Integer:
    case Variant::Type::Double:
    case Variant::Type::Currency:
        return v.toBool();
    default:
        return false;
    }
}

bool isNumber(const Variant& v) {
    switch (v.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Double:
    case Variant::Type::Currency:
        return true;
    default:
        return false;
    }
}

} // namespace

// Check and Star leave a cell blank when the value is not true. Percent pads to three characters
// so that figures line up: 5 becomes two spaces and 5%, 100 becomes 100%. A null stays empty and
// gets no percent sign.
QString formatCell(const Variant& value, CellFormat format) {
    switch (format) {
    case CellFormat::Check:
        return isTrue(value) ? QStringLiteral("√") : QString();
    case CellFormat::Star:
        return isTrue(value) ? QStringLiteral("*") : QString();
    case CellFormat::Percent:
        if (value.isNull())
            return QString();
        return value.str().rightJustified(3, u' ') + u'%';
    case CellFormat::Text:
        break;
    }
    return value.str();
}

RecordsetModel::RecordsetModel(Adodc* adodc, QObject* parent)
    : QAbstractTableModel(parent)
    , m_adodc(adodc) {
    connect(adodc, &Adodc::recordsetChanged, this, [this] { rebuild(true); });
    connect(adodc, &Adodc::rowsChanged, this, [this] { rebuild(false); });
    connect(adodc, &Adodc::rowChanged, this, [this](int row) {
        // A row outside the count last given to the views has no valid index, so it is not
        // announced.
        if (row >= 0 && row < m_rows)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(adodc, &QObject::destroyed, this, [this] { rebuild(true); });
    rebuild(true);
}

void RecordsetModel::rebuild(bool newColumns) {
    beginResetModel();
    m_heldFirst = m_heldLast = -1; // the reset tells the views every caption
    const Recordset* rs = m_adodc ? m_adodc->recordset().get() : nullptr;
    const bool open = rs && rs->isOpen();
    // Kept as a member so that rowCount() agrees with what the views were told until the next
    // reset, even if the recordset changes in between.
    m_rows = open ? rs->recordCount() : 0;
    // A sort or filter keeps captions and formats; a new recordset returns each column to its
    // field name and the default format. A closed recordset leaves no columns at all.
    if (newColumns || !open) {
        m_columns.assign(size_t(open ? rs->fieldCount() : 0), Column{});
        for (int i = 0; i < int(m_columns.size()); ++i)
            m_columns[size_t(i)].caption = rs->fieldName(i);
    }
    endResetModel();
    // Raised after the reset has ended, because the grid's slots set widths and the current row on
    // the new rows and columns.
    Q_EMIT newColumns ? columnsRebuilt() : rowsRebuilt();
}

int RecordsetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int RecordsetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant RecordsetModel::data(const QModelIndex& index, int role) const {
    if (!m_adodc || !index.isValid() || index.row() >= m_rows || index.column() >= columnCount() ||
        (role != Qt::DisplayRole && role != Qt::TextAlignmentRole))
        return {};
    const CellFormat format = m_columns[size_t(index.column())].format;
    try {
        // The value is needed for the alignment too, since plain text columns put numbers on the
        // right and everything else on the left.
        const Variant value = m_adodc->recordset()->value(index.row(), index.column());
        if (role == Qt::TextAlignmentRole) {
            if (format == CellFormat::Check || format == CellFormat::Star)
                return int(Qt::AlignCenter);
            return int((isNumber(value) || format == CellFormat::Percent ? Qt::AlignRight
                                                                         : Qt::AlignLeft) |
                       Qt::AlignVCenter);
        }
        return formatCell(value, format);
    } catch (const ComError&) {
        // A row that can no longer be read (its database was closed under the list) shows
        // empty; the next refresh reads the list again.
        return {};
    }
}

QVariant RecordsetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columnCount())
        return {};
    return m_columns[size_t(section)].caption;
}

QString RecordsetModel::caption(int column) const {
    // at() throws std::out_of_range for a bad column; DataGrid::Column checks the position first
    // and raises error 9 instead.
    return m_columns.at(size_t(column)).caption;
}

void RecordsetModel::setCaption(int column, const QString& caption) {
    QString& shown = m_columns.at(size_t(column)).caption;
    // A caption set again as it is changes nothing on screen: the header is not drawn anew.
    if (shown == caption)
        return;
    shown = caption;
    if (m_captionHolds == 0) {
        Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
        return;
    }
    // Widens one held range to take in this column: changes to columns 5 and 2 are announced
    // together as 2 to 5, including the untouched ones between. The -1 that marks an empty range
    // needs a test for the minimum but not for the maximum.
    m_heldFirst = m_heldFirst < 0 ? column : std::min(m_heldFirst, column);
    m_heldLast = std::max(m_heldLast, column);
}

void RecordsetModel::holdCaptionChanges() {
    ++m_captionHolds;
}

void RecordsetModel::releaseCaptionChanges() {
    // The order of the tests matters: a release without a hold must not take the count below 0,
    // and only the last release goes on to announce, if any caption changed.
    if (m_captionHolds == 0 || --m_captionHolds > 0 || m_heldFirst < 0)
        return;
    const int first = m_heldFirst, last = std::min(m_heldLast, columnCount() - 1);
    // Cleared before the signal, so that a slot that sets captions starts a fresh range.
    m_heldFirst = m_heldLast = -1;
    if (first <= last)
        Q_EMIT headerDataChanged(Qt::Horizontal, first, last);
}

CellFormat RecordsetModel::format(int column) const {
    return m_columns.at(size_t(column)).format;
}

void RecordsetModel::setFormat(int column, CellFormat format) {
    CellFormat& shown = m_columns.at(size_t(column)).format;
    // The same format again shows the same cells: they are not drawn anew.
    if (shown == format)
        return;
    shown = format;
    // Without rows there are no cells to announce; the stored format applies to rows that come
    // later.
    if (m_rows > 0)
        Q_EMIT dataChanged(index(0, column), index(m_rows - 1, column));
}

QString RecordsetModel::fieldName(int column) const {
    // A closed recordset is not asked for its fields; the name is then empty.
    return m_adodc && m_adodc->recordset()->isOpen() ? m_adodc->recordset()->fieldName(column)
                                                     : QString();
}
