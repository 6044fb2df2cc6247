/*
 * Holds a query's rows behind a list of indexes: m_view names the source rows shown, in order, and
 * m_pos walks that list, so sorting and filtering never move the rows themselves. The factories
 * describe the columns first, then fill a row source, either with every value or with keys whose
 * rows are loaded a page at a time. Moves, sorts, filters and searches call leaveRow before they
 * change the position, so a pending edit is written first and a failed write stops them. Edits
 * gather in m_editRow and reach the database through update; event handlers are called after the
 * state is settled.
 */
#include "platform/db/recordset.h"

#include "platform/db/comerror.h"
#include "platform/db/criteria.h"
#include "platform/db/keysetrows.h"
#include "platform/db/primarykeys.h"
#include "platform/db/rowstore.h"
#include "platform/db/storageerror.h"

#include <algorithm>
#include <sqlite3.h>

namespace {
ComError noCurrentRecord() {
    return ComError(
        ComError::NoCurrentRecord,
        QStringLiteral(
            "BOF 或 EOF 中有一个是“真”，或者当前的记录已被删除，所需的操作要求一个当前的记录。"),
        QStringLiteral("Recordset"));
}
ComError noSuchColumn() {
    return ComError(ComError::ItemNotFound,
                    QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"),
                    QStringLiteral("Recordset"));
}
ComError closedObject() {
    return ComError(ComError::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"),
                    QStringLiteral("Recordset"));
}
} // namespace

// Reads only the statement's column descriptions, no row. m_columns and m_kinds run parallel, one
// entry per result column. For "SELECT id, a || b AS c", the column c has no origin and no table,
// which later makes it read-only.
std::shared_ptr<Recordset> Recordset::describe(sqlite3_stmt* stmt) {
    auto rs = std::make_shared<Recordset>();
    const int n = sqlite3_column_count(stmt);
    rs->m_columns.reserve(size_t(n));
    rs->m_kinds.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        const char* origin = sqlite3_column_origin_name(stmt, i);
        const char* table = sqlite3_column_table_name(stmt, i);
        rs->m_columns.push_back({QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                 origin ? QString::fromUtf8(origin) : QString(),
                                 table ? QString::fromUtf8(table) : QString()});
        rs->m_kinds.push_back(declaredKind(stmt, i));
    }
    return rs;
}

// Leaves m_table empty when there is no usable key, and m_keyIndex at -1 when the key exists but
// is not among the result's columns; the factories tell the two cases apart by these.
void Recordset::findBaseKey(Connection& conn) {
    // The base table is the table of the result's first column; a write goes back to it by its
    // primary key, which must be a single column among the result's columns.
    const QString table = m_columns.empty() ? QString() : m_columns.front().table;
    if (table.isEmpty())
        return;
    const QString key = primaryKeyOf(conn, table);
    if (key.isEmpty())
        return;
    m_table = table;
    m_keyColumn = key;
    for (int i = 0; i < fieldCount(); ++i) {
        const Column& c = m_columns[size_t(i)];
        // Compared by origin, not by the name shown, so a key selected under an alias is still
        // found; the table is compared too, so a joined table's column of the same name is not
        // taken for the key.
        if (c.table.compare(table, Qt::CaseInsensitive) == 0 &&
            c.origin.compare(m_keyColumn, Qt::CaseInsensitive) == 0) {
            m_keyIndex = i;
            break;
        }
    }
}

// Takes the rows over and shows them all in query order, on the first one. With no rows, position
// 0 equals the view's size, and bof and eof are both true.
void Recordset::open(std::unique_ptr<RowSource> rows) {
    m_rows = std::move(rows);
    m_open = true;
    m_view.resize(size_t(m_rows->rowCount()));
    for (size_t i = 0; i < m_view.size(); ++i)
        m_view[i] = int(i);
    m_pos = 0;
}

// Anything but SQLITE_DONE means the rows were not read to their end: the partial store is dropped
// and the recordset stays closed, which the factories report as a null pointer.
bool Recordset::readSnapshot(sqlite3_stmt* stmt) {
    auto rows = std::make_unique<RowStore>(m_kinds);
    if (rows->readFrom(stmt) != SQLITE_DONE)
        return false;
    open(std::move(rows));
    return true;
}

std::shared_ptr<Recordset> Recordset::fromStatement(sqlite3_stmt* stmt) {
    auto rs = describe(stmt);
    return rs->readSnapshot(stmt) ? rs : nullptr;
}

// The key is checked before any row is read, so a result that cannot be written back is refused
// without the cost of reading it.
std::shared_ptr<Recordset> Recordset::writableFromStatement(sqlite3_stmt* stmt,
                                                            std::shared_ptr<Connection> conn) {
    auto rs = describe(stmt);
    rs->findBaseKey(*conn);
    if (rs->m_table.isEmpty())
        throw ComError(3251, QStringLiteral("当前记录集不支持更新：没有基本表或主键。"),
                       QStringLiteral("Recordset"));
    if (rs->m_keyIndex < 0)
        throw ComError(3251,
                       QStringLiteral("当前记录集不支持更新：结果中没有键列 ") + rs->m_keyColumn,
                       QStringLiteral("Recordset"));
    if (!rs->readSnapshot(stmt))
        return nullptr;
    // Set last: holding a connection is what makes isWritable true.
    rs->m_conn = std::move(conn);
    return rs;
}

// Tries the rows by key first and falls back to a full snapshot. Unlike writableFromStatement it
// does not throw for a missing key: the list is then read-only.
std::shared_ptr<Recordset> Recordset::listFromStatement(sqlite3_stmt* stmt,
                                                        std::shared_ptr<Connection> conn,
                                                        const QString& sql, const QString& kept,
                                                        const QString& rowSource) {
    auto rs = describe(stmt);
    rs->findBaseKey(*conn);
    // Only a key in the first column will do for reading by key; a key in a later column still
    // allows write-back below.
    if (rs->m_keyIndex == 0) {
        int rc = SQLITE_DONE;
        const int keptColumn = kept.isEmpty() ? -1 : rs->fieldIndex(kept);
        if (auto keyset =
                KeysetRows::read(stmt, conn, sql, rs->m_kinds, &rc, keptColumn, rowSource)) {
            rs->open(std::move(keyset));
            rs->m_conn = std::move(conn);
            return rs;
        }
        // A null keyset has two meanings, told apart by rc: an error ends the call, while
        // SQLITE_DONE means the keys were read but cannot serve, and the query is run again for
        // whole rows.
        if (rc != SQLITE_DONE)
            return nullptr;
        sqlite3_reset(stmt); // keys that do not tell the rows apart: keep the rows themselves
    }
    if (!rs->readSnapshot(stmt))
        return nullptr;
    if (rs->m_keyIndex >= 0)
        rs->m_conn = std::move(conn);
    return rs;
}

std::size_t Recordset::rowsLoaded() const {
    return m_rows ? m_rows->rowsLoaded() : 0;
}

std::shared_ptr<Recordset> Recordset::closedResult(int rowsAffected) {
    auto rs = std::make_shared<Recordset>();
    rs->m_rowsAffected = rowsAffected;
    return rs;
}

void Recordset::requireOpen() const {
    if (!m_open)
        throw closedObject();
}

// m_pos may rest one step outside the rows on either side, at -1 or at the view's size, so both
// ends are checked before it is used as an index.
void Recordset::requireRow() const {
    requireOpen();
    if (m_pos < 0 || m_pos >= int(m_view.size()))
        throw noCurrentRecord();
}

bool Recordset::bof() const {
    requireOpen();
    return m_view.empty() || m_pos < 0;
}

bool Recordset::eof() const {
    requireOpen();
    return m_view.empty() || m_pos >= int(m_view.size());
}

int Recordset::recordCount() const {
    requireOpen();
    return int(m_view.size());
}

int Recordset::absolutePosition() const {
    requireOpen();
    return (m_pos >= 0 && m_pos < int(m_view.size())) ? m_pos + 1 : 0;
}

void Recordset::notifyMoved() const {
    if (m_events.moved)
        m_events.moved();
}

// The range is checked after leaveRow because storing a new row lengthens the view: with 3 rows
// and a pending addNew, position 4 is valid. A pending edit is therefore stored even when the
// position is then refused.
void Recordset::setAbsolutePosition(int position) {
    requireOpen();
    leaveRow();
    if (position < 1 || position > int(m_view.size()))
        throw noCurrentRecord();
    m_pos = position - 1;
    notifyMoved();
}

void Recordset::moveFirst() {
    requireOpen();
    leaveRow();
    m_pos = 0;
    notifyMoved();
}

void Recordset::moveLast() {
    requireOpen();
    leaveRow();
    m_pos = m_view.empty() ? 0 : int(m_view.size()) - 1;
    notifyMoved();
}

// Stepping off the last row is allowed and ends on EOF; only a further step raises the error. With
// 3 rows, index 2 moves to 3, and the next call throws.
void Recordset::moveNext() {
    if (eof())
        throw noCurrentRecord();
    leaveRow();
    ++m_pos;
    notifyMoved();
}

void Recordset::movePrevious() {
    if (bof())
        throw noCurrentRecord();
    leaveRow();
    --m_pos;
    notifyMoved();
}

// Both resting places outside the rows can be reached: with 3 rows and m_pos 1, an offset of 2
// ends on EOF (3), -2 on BOF (-1), and 3 throws without moving.
void Recordset::move(int offset) {
    requireOpen();
    leaveRow();
    const int target = m_pos + offset;
    if (target < -1 || target > int(m_view.size()))
        throw noCurrentRecord();
    m_pos = target;
    notifyMoved();
}

QString Recordset::fieldName(int i) const {
    if (i < 0 || i >= fieldCount())
        throw noSuchColumn();
    return m_columns[i].name;
}

// The full name is tried first, so a column whose shown name contains a dot wins over the bare
// name. Among columns of the same name the first is returned.
int Recordset::fieldIndex(const QString& name) const {
    // Names equal but for case have the same length: most columns are passed over on it, not
    // compared past the prefix they share.
    for (int i = 0; i < fieldCount(); ++i) {
        const QString& column = m_columns[i].name;
        if (column.size() == name.size() && column.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // A name qualified by its table ("accounts.acc_type") matches the bare column.
    const int dot = int(name.lastIndexOf(u'.'));
    // The part before the dot is dropped, not compared. The rest holds no dot, so the call
    // recurses once at most.
    if (dot >= 0)
        return fieldIndex(name.mid(dot + 1));
    return -1;
}

// Returns the error for the caller to throw. Both kinds carry the number ItemNotFound, so code
// that tests the number need not know whether the team database lacks the column.
ComError Recordset::noSuchField(const QString& name) const {
    const QString source = QStringLiteral("Recordset");
    if (!m_teamPath.isEmpty())
        if (const auto gap = Connection::missingColumnAt(
                m_teamPath, name.mid(name.lastIndexOf(u'.') + 1), m_teamStatement))
            return storage::SchemaGapError(m_teamPath, *gap, ComError::ItemNotFound, source);
    return ComError(ComError::ItemNotFound,
                    QStringLiteral("在对应所需名称或序数的集合中，未找到项目: ") + name, source);
}

int Recordset::columnOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw noSuchField(name);
    return i;
}

const Variant& Recordset::field(const QString& name) const {
    requireOpen();
    return field(columnOrThrow(name));
}

// While an edit is pending its values are returned, so assigned fields read back before they are
// stored. Otherwise values are made one at a time and kept for the current row, which is what the
// returned reference points into.
const Variant& Recordset::field(int i) const {
    requireRow();
    if (i < 0 || i >= fieldCount())
        throw noSuchColumn();
    if (m_editing)
        return m_editRow[size_t(i)];
    const int source = m_view[size_t(m_pos)];
    // The cache is tied to the source row, not to the position, so it stays right when a sort
    // moves the row. The initial -1 matches no row.
    if (m_cachedSource != source) {
        m_cached.assign(m_columns.size(), Variant());
        m_cachedHave.assign(m_columns.size(), false);
        m_cachedSource = source;
    }
    // A separate flag is needed because Null is a valid value and cannot mark one not read yet.
    if (!m_cachedHave[size_t(i)]) {
        // holds takes the source index, loadAround the visible one: a page follows the order on
        // screen.
        if (!m_rows->holds(source))
            loadAround(m_pos);
        m_cached[size_t(i)] = m_rows->value(source, i);
        m_cachedHave[size_t(i)] = true;
    }
    return m_cached[size_t(i)];
}

Variant Recordset::value(int row, int column) const {
    const int source = m_view[size_t(row)];
    if (!m_rows->holds(source))
        loadAround(row);
    return m_rows->value(source, column);
}

void Recordset::appendText(int row, int column, QString& out) const {
    const int source = m_view[size_t(row)];
    if (!m_rows->holds(source))
        loadAround(row);
    m_rows->appendText(source, column, out);
}

Variant Recordset::sourceValue(int sourceRow, int column) const {
    return m_rows->value(sourceRow, column);
}

// The row source answers in source order, which is then put in the order shown: values a, b, c
// with a view of {2, 0} give c, a.
std::vector<Variant> Recordset::columnValues(int column) const {
    requireOpen();
    if (column < 0 || column >= fieldCount())
        throw noSuchColumn();
    const std::vector<Variant> bySource = std::move(m_rows->columnValues({column}).front());
    std::vector<Variant> shown;
    shown.reserve(m_view.size());
    for (int source : m_view)
        shown.push_back(bySource[size_t(source)]);
    return shown;
}

std::vector<std::pair<QString, std::int64_t>> Recordset::textCounts(int column) const {
    requireOpen();
    if (column < 0 || column >= fieldCount())
        throw noSuchColumn();
    return m_rows->textCounts(column, m_view);
}

// `row` must be a visible row. With a page of 100, row 500 would load rows 475 to 574, and row 10
// rows 0 to 99; near the end the page is cut short.
void Recordset::loadAround(int row) const {
    // A page of rows in the order shown, mostly below the row asked for: a grid asks for a
    // screen from its top row down, and scrolls back a little at a time.
    const int first = std::max(0, row - KeysetRows::kPage / 4);
    const int last = std::min(int(m_view.size()), first + KeysetRows::kPage);
    m_rows->load(std::span<const int>(m_view.data() + first, size_t(last - first)));
}

// The returned function takes a source row, not a visible one. It refers to `criteria` without
// copying it and must not outlive it; the values are shared, so copying the function does not copy
// them.
std::function<bool(int)> Recordset::tester(const Criteria& criteria) const {
    // The columns the criteria read, fetched for all rows in one pass.
    const std::vector<int> columns = criteria.columns();
    auto values =
        std::make_shared<std::vector<std::vector<Variant>>>(m_rows->columnValues(columns));
    // Maps a column to its place in `values`: for columns {4, 1}, slot[4] is 0 and slot[1] is 1.
    // The others stay -1 and are not asked for.
    std::vector<int> slot(m_columns.size(), -1);
    for (size_t i = 0; i < columns.size(); ++i)
        slot[size_t(columns[i])] = int(i);
    return [&criteria, values, slot](int source) {
        return criteria.matches([&](int c) -> const Variant& {
            return (*values)[size_t(slot[size_t(c)])][size_t(source)];
        });
    };
}

// Builds the view anew from the source rows: filter first, then sort. The position goes to the row
// `keepSource` if it is still shown, else to the first row; -1 keeps none. An unknown sort column
// throws midway and leaves the view unsorted, which setSort repairs.
void Recordset::rebuildView(int keepSource) {
    m_view.clear();
    const std::function<bool(int)> passes =
        m_criteria ? tester(*m_criteria) : std::function<bool(int)>();
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        // Criteria go before a predicate; the two setFilter overloads see to it that at most one
        // is set.
        if (m_criteria ? passes(i) : (!m_predicate || m_predicate(*this, i)))
            m_view.push_back(i);
    }
    if (!m_sort.isEmpty()) {
        struct Key {
            int column;
            bool descending;
            const SortColumn* values = nullptr;
        };
        std::vector<Key> keys;
        std::vector<int> unread; // columns not kept yet, read in one pass
        // For "name DESC, id" this gives two keys, the second ascending since its missing second
        // word reads as empty. A column named twice is still read once.
        for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts)) {
            const QStringList words = part.simplified().split(u' ');
            keys.push_back(
                {columnOrThrow(words.value(0)),
                 words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0});
            if (!m_sortColumns.contains(keys.back().column) &&
                std::find(unread.begin(), unread.end(), keys.back().column) == unread.end())
                unread.push_back(keys.back().column);
        }
        if (!unread.empty()) {
            auto values = m_rows->columnValues(unread);
            for (size_t i = 0; i < unread.size(); ++i)
                m_sortColumns.emplace(unread[i], SortColumn(std::move(values[i])));
        }
        // Pointers are taken only after all columns are in the map, which then does not change
        // until the sort is done.
        for (Key& k : keys)
            k.values = &m_sortColumns.at(k.column);
        // A stable sort over rows listed in source order keeps ties in query order. Descending
        // flips the test instead of reversing the result, so ties keep that order there too.
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = k.values->compare(a, b);
                if (c != 0)
                    return k.descending ? c > 0 : c < 0;
            }
            return false;
        });
    }
    m_pos = 0;
    if (keepSource >= 0) {
        const auto it = std::find(m_view.begin(), m_view.end(), keepSource);
        if (it != m_view.end())
            m_pos = int(it - m_view.begin());
    }
}

// Remembers the current row by its source index, as its visible index changes with the order.
void Recordset::setSort(const QString& order) {
    requireOpen();
    leaveRow();
    const int current = (m_pos >= 0 && m_pos < int(m_view.size())) ? m_view[m_pos] : -1;
    const QString old = m_sort;
    m_sort = order.trimmed();
    // A bad column name must not leave a half-built view: the old order is put back and the view
    // rebuilt before the error goes on to the caller.
    try {
        rebuildView(current);
    } catch (...) {
        m_sort = old;
        rebuildView(current);
        throw;
    }
    if (m_events.rowsChanged)
        m_events.rowsChanged();
}

// The sort order stays in force, as rebuildView applies it to the rows that pass.
void Recordset::setFilter(const QString& criteria) {
    requireOpen();
    leaveRow();
    if (criteria.trimmed().isEmpty()) {
        m_filter.clear();
        m_criteria.reset();
    } else {
        // Criteria that cannot be parsed throw here, before any member has changed, so the former
        // filter stays in place.
        m_criteria = std::make_shared<Criteria>(criteria,
                                                [this](const QString& n) { return fieldIndex(n); });
        m_filter = criteria;
    }
    m_predicate = nullptr;
    rebuildView(-1);
    if (m_events.rowsChanged)
        m_events.rowsChanged();
    notifyMoved();
}

void Recordset::setFilter(RowPredicate predicate) {
    requireOpen();
    leaveRow();
    // A marker, not criteria text: it makes filter() tell that a filter is set, and cannot be
    // passed back to setFilter.
    m_filter = predicate ? QStringLiteral("(predicate)") : QString();
    m_criteria.reset();
    m_predicate = std::move(predicate);
    rebuildView(-1);
    if (m_events.rowsChanged)
        m_events.rowsChanged();
    notifyMoved();
}

// Tests visible rows in the order shown, starting on the current row when `skip` is 0. The columns
// of the criterion are read for all rows beforehand, so a search costs one pass however far it
// goes.
bool Recordset::find(const QString& criterion, int skip, bool forward) {
    requireOpen();
    leaveRow();
    const Criteria c(criterion, [this](const QString& n) { return fieldIndex(n); });
    const std::function<bool(int)> passes = tester(c);
    const int step = forward ? 1 : -1;
    // The clamp brings BOF and EOF back onto a row before skipping. With 5 rows and m_pos 1, a
    // skip of 1 starts at 2 forward and at 0 backward; from EOF with no skip the search starts at
    // 4.
    int i = std::clamp(m_pos, 0, std::max(0, int(m_view.size()) - 1)) + skip * step;
    for (; i >= 0 && i < int(m_view.size()); i += step) {
        if (passes(m_view[size_t(i)])) {
            m_pos = i;
            notifyMoved();
            return true;
        }
    }
    m_pos = forward ? int(m_view.size()) : -1;
    notifyMoved();
    return false;
}

// The bookmark is the source index, so it outlasts sorting and filtering; it belongs to this
// recordset alone.
Recordset::Bookmark Recordset::bookmark() const {
    requireRow();
    return m_view[m_pos];
}

void Recordset::setBookmark(Bookmark b) {
    requireOpen();
    leaveRow();
    // A row that the filter hides cannot be gone to: it raises the error and the position stays.
    const auto it = std::find(m_view.begin(), m_view.end(), b);
    if (it == m_view.end())
        throw noCurrentRecord();
    m_pos = int(it - m_view.begin());
    notifyMoved();
}

ComError Recordset::notWritable() const {
    const QString source = QStringLiteral("Recordset");
    // Rows of a table of the team database are read-only when the table lost its key.
    const QString table = m_columns.empty() ? QString() : m_columns.front().table;
    if (!m_teamPath.isEmpty() && !table.isEmpty()) {
        // The lookup only serves a better message. If the database cannot be opened or asked, the
        // plain error below is given.
        try {
            if (primaryKeyOf(*Connection::open(m_teamPath), table).isEmpty())
                return storage::SchemaGapError(m_teamPath, {{table}, {}, true}, 3251, source);
        } catch (const ComError&) {
        }
    }
    return ComError(3251, QStringLiteral("当前记录集不支持更新。"), source);
}

// Changes only the pending row; nothing reaches the database before update. The key column is
// refused because the UPDATE finds the row by it.
void Recordset::setField(const QString& name, const Variant& value) {
    if (!isWritable())
        throw notWritable();
    const int col = columnOrThrow(name);
    const Column& column = m_columns[size_t(col)];
    // Only the base table's own columns are written back; a joined table's are read-only.
    if (column.origin.isEmpty() || col == m_keyIndex ||
        column.table.compare(m_table, Qt::CaseInsensitive) != 0)
        throw ComError(3251, QStringLiteral("字段不能更新: ") + name, QStringLiteral("Recordset"));
    // The first assignment copies the whole current row, so the fields not assigned keep their
    // values. After addNew the edit is already open, and no current row is needed.
    if (!m_editing) {
        requireRow();
        if (!m_rows->holds(m_view[size_t(m_pos)]))
            loadAround(m_pos);
        m_rows->readRow(m_view[size_t(m_pos)], m_editRow);
        m_changed.assign(m_columns.size(), false);
        m_editing = true;
    }
    m_editRow[col] = value;
    m_changed[col] = true;
}

// The new row is not in the view until update stores it; until then recordCount does not include
// it.
void Recordset::addNew() {
    if (!isWritable())
        throw notWritable();
    leaveRow();
    m_editRow.assign(m_columns.size(), Variant());
    m_changed.assign(m_columns.size(), false);
    m_editing = true;
    m_adding = true;
}

// Clearing the flags is enough: m_editRow and m_changed are filled afresh when the next edit
// begins.
void Recordset::cancelUpdate() {
    m_editing = false;
    m_adding = false;
}

// Writes only the assigned columns. The flags are cleared after the statement succeeds, so a
// failed write leaves the edit pending: the next move tries it again unless cancelUpdate drops it.
void Recordset::update() {
    if (!m_editing)
        return;
    QStringList columns;
    Params params;
    // Names and values are gathered in the same order, which is what ties each "?" to its column.
    // Origins are used, since an alias is unknown to the table.
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_changed[i]) {
            columns << m_columns[i].origin;
            params << m_editRow[i];
        }
    }
    // Doubles inner quotes, so a"b becomes "a""b" and stays one identifier.
    auto quoteName = [](const QString& n) {
        return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    if (m_adding) {
        QStringList names, marks;
        for (const QString& c : columns) {
            names << quoteName(c);
            marks << QStringLiteral("?");
        }
        // With no field assigned, SQL allows no empty column list; DEFAULT VALUES stores the row
        // instead.
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteName(m_table), names.join(u','), marks.join(u','));
        m_conn->execute(sql, params);
        // setField refuses the key, so its value is taken from the insert, before the row is
        // appended and can be looked up by it.
        m_editRow[size_t(m_keyIndex)] = Variant(static_cast<long long>(m_conn->lastInsertId()));
        // The new row goes to the end of the view, whatever the sort and filter, until the view is
        // next rebuilt.
        m_view.push_back(m_rows->append(m_editRow));
        // The kept sort columns have one value per source row and would lack the new one.
        m_sortColumns.clear();
        m_pos = int(m_view.size()) - 1;
        m_editing = false;
        m_adding = false;
        if (m_events.rowsChanged)
            m_events.rowsChanged();
        notifyMoved();
        return;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << quoteName(c) + QStringLiteral(" = ?");
        // The key comes after the assigned values, as its "?" stands last, in the WHERE clause.
        params << m_editRow[m_keyIndex];
        const int changed =
            m_conn->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quoteName(m_table), sets.join(u','), quoteName(m_keyColumn)),
                            params);
        // No row changed means that the key is no longer in the table. Thrown before the rows in
        // memory are touched, so they do not show a change that was not stored.
        if (changed != 1)
            throw ComError(-2147217864,
                           QStringLiteral("找不到要更新的行。一些值可能已在最后一次读取后被更改。"),
                           QStringLiteral("Recordset"));
        m_rows->replace(m_view[size_t(m_pos)], m_editRow);
        // The current row is the one just replaced, so values cached from it are out of date.
        m_cachedSource = -1;
        for (int i = 0; i < fieldCount(); ++i) {
            // Sort columns that were not written stay valid. The row keeps its place even when the
            // sorted column changed, until the next sort or filter.
            if (m_changed[size_t(i)])
                m_sortColumns.erase(i);
        }
    }
    m_editing = false;
    m_adding = false;
    if (!columns.isEmpty() && m_events.rowChanged)
        m_events.rowChanged(m_pos);
}

// May append a row and move m_pos, so callers work out positions only after it returns. If the
// write fails, the error passes through and the caller does not move.
void Recordset::leaveRow() {
    // Leaving a row stores what was assigned to it, as a cursor over the table would.
    if (m_editing)
        update();
}
