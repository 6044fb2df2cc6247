#include "platform/db/recordset.h"

#include "platform/db/comerror.h"
#include "platform/db/criteria.h"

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
ComError closedObject() {
    return ComError(ComError::ObjectClosed, QStringLiteral("对象关闭时，不允许操作。"),
                    QStringLiteral("Recordset"));
}
} // namespace

std::shared_ptr<Recordset> Recordset::read(sqlite3_stmt* stmt) {
    auto rs = std::make_shared<Recordset>();
    const int n = sqlite3_column_count(stmt);
    std::vector<ColumnKind> kinds(n);
    rs->m_columns.reserve(n);
    for (int i = 0; i < n; ++i) {
        const char* origin = sqlite3_column_origin_name(stmt, i);
        rs->m_columns.push_back({QString::fromUtf8(sqlite3_column_name(stmt, i)),
                                 origin ? QString::fromUtf8(origin) : QString()});
        kinds[i] = declaredKind(stmt, i);
    }
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.push_back(columnValue(stmt, i, kinds[i]));
        rs->m_rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        return nullptr;
    rs->m_open = true;
    rs->m_view.resize(rs->m_rows.size());
    for (size_t i = 0; i < rs->m_rows.size(); ++i)
        rs->m_view[i] = int(i);
    rs->m_pos = 0;
    return rs;
}

std::shared_ptr<Recordset> Recordset::fromStatement(sqlite3_stmt* stmt) {
    return read(stmt);
}

std::shared_ptr<Recordset> Recordset::writableFromStatement(sqlite3_stmt* stmt,
                                                            std::shared_ptr<Connection> conn) {
    // The base table is the table of the result's first column; its primary key must be among
    // the columns so that changes can be written back to the right row.
    const char* table =
        sqlite3_column_count(stmt) > 0 ? sqlite3_column_table_name(stmt, 0) : nullptr;
    if (!table)
        throw ComError(3251, QStringLiteral("当前记录集不支持更新：没有基本表。"),
                       QStringLiteral("Recordset"));
    const QString tableName = QString::fromUtf8(table);
    auto rs = read(stmt);
    if (!rs)
        return nullptr;
    auto info = conn->query(QStringLiteral("SELECT name FROM pragma_table_info(?) WHERE pk = 1"),
                            {tableName});
    if (info->recordCount() != 1)
        throw ComError(3251, QStringLiteral("当前记录集不支持更新：表没有主键。"),
                       QStringLiteral("Recordset"));
    rs->m_keyColumn = info->field(0).str();
    for (int i = 0; i < rs->fieldCount(); ++i) {
        if (rs->m_columns[i].origin.compare(rs->m_keyColumn, Qt::CaseInsensitive) == 0)
            rs->m_keyIndex = i;
    }
    if (rs->m_keyIndex < 0)
        throw ComError(3251,
                       QStringLiteral("当前记录集不支持更新：结果中没有键列 ") + rs->m_keyColumn,
                       QStringLiteral("Recordset"));
    rs->m_table = tableName;
    rs->m_conn = std::move(conn);
    return rs;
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

void Recordset::setAbsolutePosition(int position) {
    requireOpen();
    leaveRow();
    if (position < 1 || position > int(m_view.size()))
        throw noCurrentRecord();
    m_pos = position - 1;
}

void Recordset::moveFirst() {
    requireOpen();
    leaveRow();
    m_pos = 0;
}

void Recordset::moveLast() {
    requireOpen();
    leaveRow();
    m_pos = m_view.empty() ? 0 : int(m_view.size()) - 1;
}

void Recordset::moveNext() {
    if (eof())
        throw noCurrentRecord();
    leaveRow();
    ++m_pos;
}

void Recordset::movePrevious() {
    if (bof())
        throw noCurrentRecord();
    leaveRow();
    --m_pos;
}

void Recordset::move(int offset) {
    requireOpen();
    leaveRow();
    const int target = m_pos + offset;
    if (target < -1 || target > int(m_view.size()))
        throw noCurrentRecord();
    m_pos = target;
}

QString Recordset::fieldName(int i) const {
    if (i < 0 || i >= fieldCount())
        throw ComError(ComError::ItemNotFound,
                       QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"),
                       QStringLiteral("Recordset"));
    return m_columns[i].name;
}

int Recordset::fieldIndex(const QString& name) const {
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // A name qualified by its table ("accounts.acc_type") matches the bare column.
    const int dot = int(name.lastIndexOf(u'.'));
    if (dot >= 0)
        return fieldIndex(name.mid(dot + 1));
    return -1;
}

int Recordset::columnOrThrow(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw ComError(ComError::ItemNotFound,
                       QStringLiteral("在对应所需名称或序数的集合中，未找到项目: ") + name,
                       QStringLiteral("Recordset"));
    return i;
}

const Variant& Recordset::field(const QString& name) const {
    requireOpen();
    return field(columnOrThrow(name));
}

const Variant& Recordset::field(int i) const {
    requireRow();
    if (i < 0 || i >= fieldCount())
        throw ComError(ComError::ItemNotFound,
                       QStringLiteral("在对应所需名称或序数的集合中，未找到项目。"),
                       QStringLiteral("Recordset"));
    if (m_editing)
        return m_editRow[i];
    return m_rows[m_view[m_pos]][i];
}

const Variant& Recordset::value(int row, int column) const {
    return m_rows[m_view[row]][column];
}

void Recordset::rebuildView(int keepSource) {
    m_view.clear();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (!m_predicate || m_predicate(*this, i))
            m_view.push_back(i);
    }
    if (!m_sort.isEmpty()) {
        struct Key {
            int column;
            bool descending;
        };
        std::vector<Key> keys;
        for (const QString& part : m_sort.split(u',', Qt::SkipEmptyParts)) {
            const QStringList words = part.simplified().split(u' ');
            Key k{columnOrThrow(words.value(0)),
                  words.value(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0};
            keys.push_back(k);
        }
        std::stable_sort(m_view.begin(), m_view.end(), [&](int a, int b) {
            for (const Key& k : keys) {
                const int c = Variant::compare(m_rows[a][k.column], m_rows[b][k.column]);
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

void Recordset::setSort(const QString& spec) {
    requireOpen();
    leaveRow();
    const int current = (m_pos >= 0 && m_pos < int(m_view.size())) ? m_view[m_pos] : -1;
    const QString old = m_sort;
    m_sort = spec.trimmed();
    try {
        rebuildView(current);
    } catch (...) {
        m_sort = old;
        rebuildView(current);
        throw;
    }
}

void Recordset::setFilter(const QString& criteria) {
    requireOpen();
    leaveRow();
    if (criteria.trimmed().isEmpty()) {
        m_filter.clear();
        m_predicate = nullptr;
    } else {
        auto parsed = std::make_shared<Criteria>(
            criteria, [this](const QString& n) { return fieldIndex(n); });
        m_filter = criteria;
        m_predicate = [parsed](const Recordset& rs, int row) {
            return parsed->matches([&](int c) -> const Variant& { return rs.m_rows[row][c]; });
        };
    }
    rebuildView(-1);
}

void Recordset::setFilter(RowPredicate predicate) {
    requireOpen();
    leaveRow();
    m_filter = predicate ? QStringLiteral("(predicate)") : QString();
    m_predicate = std::move(predicate);
    rebuildView(-1);
}

bool Recordset::find(const QString& criterion, int skip, bool forward) {
    requireOpen();
    leaveRow();
    const Criteria c(criterion, [this](const QString& n) { return fieldIndex(n); });
    const int step = forward ? 1 : -1;
    int i = std::clamp(m_pos, 0, std::max(0, int(m_view.size()) - 1)) + skip * step;
    for (; i >= 0 && i < int(m_view.size()); i += step) {
        const Row& row = m_rows[m_view[i]];
        if (c.matches([&](int col) -> const Variant& { return row[col]; })) {
            m_pos = i;
            return true;
        }
    }
    m_pos = forward ? int(m_view.size()) : -1;
    return false;
}

Recordset::Bookmark Recordset::bookmark() const {
    requireRow();
    return m_view[m_pos];
}

void Recordset::setBookmark(Bookmark b) {
    requireOpen();
    leaveRow();
    const auto it = std::find(m_view.begin(), m_view.end(), b);
    if (it == m_view.end())
        throw noCurrentRecord();
    m_pos = int(it - m_view.begin());
}

void Recordset::setField(const QString& name, const Variant& value) {
    if (!isWritable())
        throw ComError(3251, QStringLiteral("当前记录集不支持更新。"), QStringLiteral("Recordset"));
    const int col = columnOrThrow(name);
    if (m_columns[col].origin.isEmpty() || col == m_keyIndex)
        throw ComError(3251, QStringLiteral("字段不能更新: ") + name, QStringLiteral("Recordset"));
    if (!m_editing) {
        requireRow();
        m_editRow = m_rows[m_view[m_pos]];
        m_changed.assign(m_columns.size(), false);
        m_editing = true;
    }
    m_editRow[col] = value;
    m_changed[col] = true;
}

void Recordset::addNew() {
    if (!isWritable())
        throw ComError(3251, QStringLiteral("当前记录集不支持更新。"), QStringLiteral("Recordset"));
    leaveRow();
    m_editRow.assign(m_columns.size(), Variant());
    m_changed.assign(m_columns.size(), false);
    m_editing = true;
    m_adding = true;
}

void Recordset::cancelUpdate() {
    m_editing = false;
    m_adding = false;
}

void Recordset::update() {
    if (!m_editing)
        return;
    QStringList columns;
    Params params;
    for (int i = 0; i < fieldCount(); ++i) {
        if (m_changed[i]) {
            columns << m_columns[i].origin;
            params << m_editRow[i];
        }
    }
    auto quoteName = [](const QString& n) {
        return u'"' + QString(n).replace(u'"', QStringLiteral("\"\"")) + u'"';
    };
    if (m_adding) {
        QStringList names, marks;
        for (const QString& c : columns) {
            names << quoteName(c);
            marks << QStringLiteral("?");
        }
        const QString sql =
            columns.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(m_table))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(quoteName(m_table), names.join(u','), marks.join(u','));
        m_conn->execute(sql, params);
        m_editRow[m_keyIndex] = Variant(static_cast<long long>(m_conn->lastInsertId()));
        m_rows.push_back(m_editRow);
        m_view.push_back(int(m_rows.size()) - 1);
        m_pos = int(m_view.size()) - 1;
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& c : columns)
            sets << quoteName(c) + QStringLiteral(" = ?");
        params << m_editRow[m_keyIndex];
        const int changed =
            m_conn->execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                .arg(quoteName(m_table), sets.join(u','), quoteName(m_keyColumn)),
                            params);
        if (changed != 1)
            throw ComError(-2147217864,
                           QStringLiteral("找不到要更新的行。一些值可能已在最后一次读取后被更改。"),
                           QStringLiteral("Recordset"));
        m_rows[m_view[m_pos]] = m_editRow;
    }
    m_editing = false;
    m_adding = false;
}

void Recordset::leaveRow() {
    // Leaving a row stores what was assigned to it, as a cursor over the table would.
    if (m_editing)
        update();
}
