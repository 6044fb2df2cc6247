/*
 * Keeps the tables of a member file in memory and writes the same rows either as a Jet file or as
 * an SQLite database. The constructor lays out empty tables, the adding methods place values by
 * column name, and the two save methods convert each cell by the type of its column. Cells match
 * columns by position alone, so a row must stay as long as its table's column list, and code that
 * edits the public vectors directly has to keep that up. Table and column lookups ignore case.
 */
#include "support/memberfile.h"

#include "home/membertables.h"

#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

const QString MemberFileData::kPassword = QStringLiteral("qe7_tardwn4152_a_kx");

namespace {

// Maps the layout's column kinds to writer types. The switch has no default, so a compiler that
// checks enum switches can point out a newly added kind.
JetType jetType(members::Kind kind) {
    switch (kind) {
    case members::Kind::Text:
        return JetType::Text;
    case members::Kind::LongText:
        return JetType::Memo;
    case members::Kind::Date:
        return JetType::DateTime;
    case members::Kind::Currency:
        return JetType::Currency;
    case members::Kind::Long:
        return JetType::Long;
    case members::Kind::Integer:
        return JetType::Integer;
    }
    return JetType::Text;
}

// The declared type under which the reader writes a column of this kind.
const char* declaredType(JetType type) {
    // SQLite derives a column's affinity from these words. BOOLEAN, CURRENCY and DATETIME give
    // NUMERIC, so an amount of 12.0 is stored as the integer 12, while text that doesn't read as a
    // number stays text.
    switch (type) {
    case JetType::Bool:
        return "BOOLEAN";
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
        return "INTEGER";
    case JetType::Currency:
        return "CURRENCY";
    case JetType::Single:
    case JetType::Double:
        return "DOUBLE";
    case JetType::DateTime:
        return "DATETIME";
    case JetType::Text:
    case JetType::Memo:
        return "TEXT";
    case JetType::Ole:
        return "BLOB";
    }
    return "BLOB";
}

JetValue toJet(const Variant& v, JetType type) {
    // Null is handled before the type is looked at, so it passes through for every column type,
    // Bool included; saveSnapshot writes 0 for a Null Bool instead.
    if (v.isNull())
        return {};
    switch (type) {
    case JetType::Bool:
        return v.toBool();
    case JetType::Byte:
    case JetType::Integer:
    case JetType::Long:
        // The cast selects one JetValue constructor; an integer type matching none exactly would
        // be ambiguous between them.
        return std::int64_t(v.toLong());
    case JetType::Currency:
        // Both sides count ten-thousandths, so 12.5 travels as 125000 with no rounding through a
        // double.
        return JetCurrency{v.toCurrencyUnits()};
    case JetType::Single:
    case JetType::Double:
        return v.toDouble();
    case JetType::DateTime: {
        const QDateTime dt = v.toDate();
        // Only whole seconds are passed on; a fraction of a second is dropped.
        return jetDate(dt.date().year(), dt.date().month(), dt.date().day(), dt.time().hour(),
                       dt.time().minute(), dt.time().second());
    }
    case JetType::Text:
    case JetType::Memo:
    case JetType::Ole:
        break;
    }
    // Memos get no explicit storage here, so the writer's Auto choice applies to them.
    return v.toText().toStdString();
}

QString quoted(const QString& identifier) {
    // Doubling inner quotes keeps the identifier whole: a"b becomes "a""b". The replacement works
    // on a copy because replace changes its string in place.
    return u'"' + QString(identifier).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

} // namespace

int MemberFileData::Table::columnIndex(const QString& column) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

MemberFileData::MemberFileData() {
    tables.push_back({QStringLiteral("setting"),
                      {{QStringLiteral("set_id"), JetType::Long},
                       {QStringLiteral("set_type"), JetType::Text},
                       {QStringLiteral("set_key"), JetType::Text},
                       {QStringLiteral("set_name"), JetType::Text},
                       {QStringLiteral("set_value"), JetType::Text},
                       {QStringLiteral("set_description"), JetType::Text}},
                      {}});
    for (const members::RecordTable& t : members::recordTables()) {
        // The id column comes first and is always Long; the columns listed for the table follow in
        // their given order.
        Table table{QLatin1String(t.name), {{t.idColumn(), JetType::Long}}, {}};
        for (const members::Column& c : t.columns)
            table.columns.push_back({QLatin1String(c.name), jetType(c.kind)});
        tables.push_back(std::move(table));
    }
    for (const members::LinkTable& t : members::linkTables()) {
        Table table{QLatin1String(t.name),
                    {{QLatin1String(t.fileFirst), JetType::Long},
                     {QLatin1String(t.fileSecond), JetType::Long}},
                    {}};
        // The role is a null pointer for link tables without one, which then have just the two id
        // columns.
        if (t.role)
            table.columns.push_back({QLatin1String(t.role), JetType::Text});
        tables.push_back(std::move(table));
    }
}

void MemberFileData::setIdentity(const Variant& account, const Variant& title, const Variant& name,
                                 const Variant& email) {
    addSetting(QStringLiteral("personal"), QStringLiteral("user_account"), account);
    addSetting(QStringLiteral("personal"), QStringLiteral("user_title"), title);
    addSetting(QStringLiteral("personal"), QStringLiteral("user_name"), name);
    addSetting(QStringLiteral("personal"), QStringLiteral("user_email"), email);
}

void MemberFileData::addSetting(const Variant& type, const Variant& key, const Variant& value) {
    const Table& t = table(QStringLiteral("setting"));
    // Ids follow the row count: on an empty table the four rows of setIdentity get 1 to 4. The
    // columns not named here, set_name and set_description, stay Null.
    add(t.name, {{QStringLiteral("set_id"), int(t.rows.size()) + 1},
                 {QStringLiteral("set_type"), type},
                 {QStringLiteral("set_key"), key},
                 {QStringLiteral("set_value"), value}});
}

void MemberFileData::add(const QString& name, const Values& values) {
    Table& t = table(name);
    // The row starts as all Nulls at full width and is appended only after every name has been
    // found, so a throw leaves the table unchanged. If a column is named twice, the later value
    // wins.
    std::vector<Variant> row(t.columns.size());
    for (const auto& [column, value] : values) {
        const int at = t.columnIndex(column);
        if (at < 0)
            throw std::invalid_argument("no column " + column.toStdString() + " in " +
                                        name.toStdString());
        row[std::size_t(at)] = value;
    }
    t.rows.push_back(std::move(row));
}

MemberFileData::Table& MemberFileData::table(const QString& name) {
    for (Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    throw std::invalid_argument("no table " + name.toStdString());
}

const MemberFileData::Table& MemberFileData::table(const QString& name) const {
    // The cast lets both overloads share one search, which modifies nothing, so it also holds for
    // an object that is really const.
    return const_cast<MemberFileData*>(this)->table(name);
}

bool MemberFileData::hasTable(const QString& name) const {
    for (const Table& t : tables)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void MemberFileData::addColumn(const QString& name, const QString& column, JetType type) {
    Table& t = table(name);
    t.columns.push_back({column, type});
    // Existing rows get a Null cell for the new column, keeping them level with the column list.
    for (auto& row : t.rows)
        row.emplace_back();
}

void MemberFileData::dropTable(const QString& name) {
    // An unknown name is no error here, unlike in dropColumn. Erasing shifts later tables, so
    // references obtained from table() must not be used afterwards.
    std::erase_if(tables,
                  [&](const Table& t) { return t.name.compare(name, Qt::CaseInsensitive) == 0; });
}

void MemberFileData::dropColumn(const QString& name, const QString& column) {
    Table& t = table(name);
    // The index is taken before the column is erased, because the same position is then removed
    // from every row.
    const int at = t.columnIndex(column);
    if (at < 0)
        throw std::invalid_argument("no column " + column.toStdString());
    t.columns.erase(t.columns.begin() + at);
    for (auto& row : t.rows)
        row.erase(row.begin() + at);
}

void MemberFileData::saveVnr3(const QString& path, const QString& password) const {
    JetWriter writer;
    for (const Table& t : tables) {
        std::vector<JetColumn> columns;
        for (const Column& c : t.columns)
            columns.push_back({c.name.toStdString(), c.type});
        auto& out = writer.addTable(t.name.toStdString(), columns);
        for (const auto& row : t.rows) {
            std::vector<JetValue> values;
            values.reserve(row.size());
            for (std::size_t i = 0; i < row.size(); ++i)
                values.push_back(toJet(row[i], t.columns[i].type));
            out.addRow(std::move(values));
        }
    }
    // The file is written only once all tables and rows are in the writer; values that don't fit
    // their columns make it throw.
    writer.save(path.toStdString(), password.toStdString());
}

void MemberFileData::saveSnapshot(const QString& sqlitePath) const {
    // Tables left from an earlier file would make CREATE TABLE fail.
    QFile::remove(sqlitePath);
    sqlite3* db = nullptr;
    sqlite3_open_v2(sqlitePath.toUtf8().constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, decltype(&sqlite3_close_v2)> guard(db, &sqlite3_close_v2);
    const auto exec = [&](const QString& sql) {
        if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    };
    // The journal mode is set before BEGIN, as it can't be changed inside a transaction. One
    // transaction spares a commit per row, but without a journal there is no rollback, so a failed
    // save can leave a partial file.
    exec(QStringLiteral("PRAGMA journal_mode=OFF; BEGIN"));
    for (const Table& t : tables) {
        QStringList defs, marks;
        for (const Column& c : t.columns) {
            defs << quoted(c.name) + u' ' + QLatin1String(declaredType(c.type));
            marks << QStringLiteral("?");
        }
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(t.name), defs.join(u',')));
        sqlite3_stmt* raw = nullptr;
        // The insert names no columns, so parameter order must equal the order in CREATE TABLE;
        // both lists come from the same loop.
        const QByteArray insert = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                      .arg(quoted(t.name), marks.join(u','))
                                      .toUtf8();
        if (sqlite3_prepare_v2(db, insert.constData(), -1, &raw, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        // Declared inside the loop, the statement is finalized before the next table and before
        // the connection closes.
        std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> stmt(raw, &sqlite3_finalize);
        for (const auto& row : t.rows) {
            for (std::size_t i = 0; i < row.size(); ++i) {
                const Variant& v = row[i];
                // SQLite numbers parameters from 1.
                const int at = int(i) + 1;
                const JetType type = t.columns[i].type;
                if (v.isNull() && type == JetType::Bool)
                    sqlite3_bind_int(raw, at, 0); // a Yes/No value is never Null
                else if (v.isNull())
                    sqlite3_bind_null(raw, at);
                else if (type == JetType::Bool)
                    sqlite3_bind_int(raw, at, v.toBool() ? 1 : 0);
                else if (type == JetType::Byte || type == JetType::Integer || type == JetType::Long)
                    sqlite3_bind_int64(raw, at, v.toLong());
                else if (type == JetType::Currency)
                    sqlite3_bind_double(raw, at, double(v.toCurrencyUnits()) / 10000.0);
                else if (type == JetType::Single || type == JetType::Double)
                    sqlite3_bind_double(raw, at, v.toDouble());
                else if (type == JetType::DateTime)
                    sqlite3_bind_text(raw, at, vdate::toSql(v.toDate()).toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
                else
                    sqlite3_bind_text(raw, at, v.toText().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
            if (sqlite3_step(raw) != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            // A reset is needed before the statement can be bound again. It keeps old bindings,
            // but every parameter is rebound for each row.
            sqlite3_reset(raw);
        }
    }
    exec(QStringLiteral("COMMIT"));
}
