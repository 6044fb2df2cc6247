/*
 * Shows a data control's recordset through a RecordsetModel and keeps the view's current row and
 * the recordset's position equal in both directions. Moves of the recordset arrive in
 * followRecordset, moves in the view in currentChanged, and m_following keeps the first from being
 * answered by the second. Column widths live in m_widths, which is the authority: the header is
 * brought into line by applyWidth, at once or when the last ColumnLayout ends. Flags set around
 * programmatic resizing and scrolling let the signal handlers tell these from the user's own
 * actions.
 */
#include "platform/grid/datagrid.h"

#include "platform/db/comerror.h"
#include "platform/grid/adodc.h"
#include "platform/grid/gridheader.h"
#include "platform/ui/seams.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

namespace {
ComError noSuchColumn(int index) {
    return ComError(9, QStringLiteral("下标越界: 列 %1").arg(index), QStringLiteral("DataGrid"));
}
} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent) {
    setHorizontalHeader(new GridHeader(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setWordWrap(false);
    viewport()->setMouseTracking(true);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultSectionSize(kDefaultColumnWidth);
    horizontalHeader()->viewport()->installEventFilter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int column, int, int width) { userResized(column, width); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { Q_EMIT headClick(column); });
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            if (!m_scrollingTo)
                Q_EMIT scrolled();
        });
    }
}

void DataGrid::setDataSource(Adodc* adodc) {
    // The view lets go of the old model before it is deleted, and the old control is disconnected,
    // so that its later moves no longer reach this grid.
    if (m_model) {
        setModel(nullptr);
        delete m_model;
        m_model = nullptr;
    }
    if (m_adodc)
        disconnect(m_adodc, nullptr, this, nullptr);
    m_adodc = adodc;
    m_widths.clear();
    if (!adodc) {
        Q_EMIT rowsReset();
        return;
    }
    m_model = new RecordsetModel(adodc, this);
    setModel(m_model);
    connect(m_model, &RecordsetModel::columnsRebuilt, this, [this] {
        // A new recordset brings its own columns, so widths set for the old ones are dropped; a
        // sort or filter (rowsRebuilt, below) keeps them.
        m_widths.assign(size_t(m_model->columnCount()), kDefaultColumnWidth);
        applyAllWidths();
        followRecordset();
        Q_EMIT rowsReset();
    });
    connect(m_model, &RecordsetModel::rowsRebuilt, this, [this] {
        applyAllWidths();
        followRecordset();
        Q_EMIT rowsReset();
    });
    connect(adodc, &Adodc::moveComplete, this, [this] { followRecordset(); });
    // The model filled itself in its constructor, before the connections above existed, so the
    // first layout is done here by hand.
    m_widths.assign(size_t(m_model->columnCount()), kDefaultColumnWidth);
    applyAllWidths();
    followRecordset();
    Q_EMIT rowsReset();
}

int DataGrid::columnCount() const {
    return m_model ? m_model->columnCount() : 0;
}

int DataGrid::columnRoom() const {
    // Uses the bar's size hint, so the result is the same whether or not the bar is showing: a
    // grid 500 wide with a frame of 1 and a bar of 17 has room for 481.
    return std::max(0, width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
}

DataGrid::ColumnLayout::ColumnLayout(DataGrid& grid)
    : m_grid(grid)
    , m_model(grid.m_model) {
    // Counted, not flagged, so that layouts may nest: an inner one that ends leaves the widths
    // deferred until the outer one ends too.
    ++m_grid.m_layouts;
    if (m_model)
        m_model->holdCaptionChanges();
}

DataGrid::ColumnLayout::~ColumnLayout() {
    // Releases the model whose hold was taken. If setDataSource has replaced it meanwhile, the
    // pointer is null and the new model, which this layout never held, is left alone.
    if (m_model)
        m_model->releaseCaptionChanges();
    if (--m_grid.m_layouts == 0 && m_grid.m_model)
        m_grid.applyAllWidths();
}

DataGrid::Column DataGrid::column(int index) {
    if (index < 0 || index >= columnCount())
        throw noSuchColumn(index);
    return Column(this, index);
}

int DataGrid::Column::index() const {
    // Only the upper bound can have changed since column() made this object; negative positions
    // were refused there.
    if (m_index >= m_grid->columnCount())
        throw noSuchColumn(m_index);
    return m_index;
}
QString DataGrid::Column::caption() const {
    return m_grid->m_model->caption(index());
}
void DataGrid::Column::setCaption(const QString& caption) {
    m_grid->m_model->setCaption(index(), caption);
}
int DataGrid::Column::width() const {
    return m_grid->m_widths[size_t(index())];
}
void DataGrid::Column::setWidth(int pixels) {
    // A negative width becomes 0, which hides the column. index() checks the position before
    // m_widths is touched, so m_index can be used directly on the next line.
    m_grid->m_widths[size_t(index())] = std::max(0, pixels);
    m_grid->applyWidth(m_index);
}
CellFormat DataGrid::Column::format() const {
    return m_grid->m_model->format(index());
}
void DataGrid::Column::setFormat(CellFormat format) {
    m_grid->m_model->setFormat(index(), format);
}
QString DataGrid::Column::dataField() const {
    return m_grid->m_model->fieldName(index());
}

void DataGrid::applyWidth(int column) {
    if (m_layouts > 0)
        return; // the layout's end applies it
    // Each change lays the header out again at its next use: a column as it is stays untouched.
    const int width = m_widths[size_t(column)];
    const bool hide = width == 0;
    m_settingWidths = true;
    // Unhiding comes before sizing because a hidden column reports width 0, so comparing widths
    // only tells something once it is shown. Both calls can raise sectionResized, which
    // userResized ignores while m_settingWidths is set.
    if (isColumnHidden(column) != hide)
        setColumnHidden(column, hide);
    if (!hide && columnWidth(column) != width)
        setColumnWidth(column, width);
    m_settingWidths = false;
}

void DataGrid::applyAllWidths() {
    for (int i = 0; i < int(m_widths.size()); ++i)
        applyWidth(i);
}

void DataGrid::userResized(int column, int width) {
    // Only a drag on the header is the user's; hiding, showing and widths set by code are not.
    if (m_settingWidths || !m_headerPressed || column < 0 || column >= int(m_widths.size()))
        return;
    m_widths[size_t(column)] = width;
    m_resizedByUser.insert(column);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == horizontalHeader()->viewport()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        // The second press of a double click arrives as this event and not as a press, and a drag
        // may start from it too.
        case QEvent::MouseButtonDblClick:
            m_headerPressed = true;
            break;
        case QEvent::MouseButtonRelease: {
            // A drag resizes the column at every step; its new width is reported once, when the
            // drag ends.
            m_headerPressed = false;
            // Emptied before the signals go out, so that a slot handling colResize finds no
            // columns of this drag still pending.
            const std::set<int> resized = std::move(m_resizedByUser);
            m_resizedByUser.clear();
            for (int column : resized)
                Q_EMIT colResize(column, m_widths[size_t(column)]);
            break;
        }
        default:
            break;
        }
    }
    return QTableView::eventFilter(watched, event);
}

bool DataGrid::columnShown(int column) const {
    return column >= 0 && column < int(m_widths.size()) && m_widths[size_t(column)] > 0;
}

int DataGrid::firstShownColumn() const {
    for (int i = 0; i < columnCount(); ++i) {
        if (columnShown(i))
            return i;
    }
    // With no column shown, column 0 still serves, so that a current row can be set.
    return 0;
}

void DataGrid::followRecordset() {
    if (!m_model || !m_adodc || !selectionModel())
        return;
    const auto& rs = m_adodc->recordset();
    // Position 1 is row 0. A closed recordset or a position below 1 gives a negative row, and the
    // grid is then left without a current cell.
    const int row = rs->isOpen() ? rs->absolutePosition() - 1 : -1;
    // Keeps the user's column while it is shown; otherwise the current cell would sit in a hidden
    // column.
    const int col = currentIndex().isValid() && columnShown(currentIndex().column())
                        ? currentIndex().column()
                        : firstShownColumn();
    const QModelIndex target = row >= 0 ? m_model->index(row, col) : QModelIndex();
    if (target == currentIndex())
        return;
    // Tells currentChanged, which runs inside this call, that the recordset has already moved and
    // must not be moved again.
    m_following = true;
    selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
    m_following = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Only a change of row moves the recordset; a step sideways just raises rowColChange. A click
    // on row 4 sets position 5, whose moveComplete calls followRecordset, which finds row 4
    // already current and stops there. A failed move is reported in a message, since this runs
    // inside Qt's event handling, where exceptions must not pass.
    if (!m_following && m_adodc && current.isValid() && current.row() != previous.row()) {
        CatchAsComError(
            [&] {
                const auto& rs = m_adodc->recordset();
                if (rs->isOpen() && rs->absolutePosition() != current.row() + 1)
                    rs->setAbsolutePosition(current.row() + 1);
            },
            [](const ComError& e) { ui::message(e.description(), ui::Icon::Critical); });
    }
    Q_EMIT rowColChange();
}

void DataGrid::scrollTo(const QModelIndex& index, ScrollHint hint) {
    // A click on a partly shown row scrolls it into view a moment after the press, once the
    // press is known to be no double click: the cell clicked is still the one the user chose.
    const QPoint before(horizontalScrollBar()->value(), verticalScrollBar()->value());
    {
        // Silences scrolled while the bars move. The block ends before the comparison below, so
        // the flag is back to its earlier value when slots of scrolledTo run.
        const QScopedValueRollback scrolling(m_scrollingTo, true);
        QTableView::scrollTo(index, hint);
    }
    if (QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()) != before)
        Q_EMIT scrolledTo(index);
}

int DataGrid::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int DataGrid::currentColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void DataGrid::keyPressEvent(QKeyEvent* event) {
    // Slots get a copy of the code. Only a change to 0 has an effect: any other value is ignored,
    // because the base class receives the unchanged event.
    int key = event->key();
    Q_EMIT keyDown(&key);
    if (key == 0) {
        // The grid does not act on a discarded key, and leaves it to its window as any key it
        // has no use for: Alt+F4 closes the window also from an empty list.
        event->ignore();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mousePressEvent(QMouseEvent* event) {
    // Raised before the base class acts, so a slot still sees the row that was current before the
    // click.
    Q_EMIT mouseDown();
    QTableView::mousePressEvent(event);
}

void DataGrid::mouseMoveEvent(QMouseEvent* event) {
    Q_EMIT mouseMove();
    QTableView::mouseMoveEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Here the base class goes first, so that slots of dblClick run after its own handling of the
    // event.
    QTableView::mouseDoubleClickEvent(event);
    Q_EMIT dblClick();
}
