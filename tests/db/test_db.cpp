/*
 * Wraps one SQLite connection for tests that look into a database file. Parameters are bound as
 * text and cells come back as text, or as no value for NULL, so callers compare strings whatever
 * the column type. Failures throw, except in tryExec and prepareError, which return the error so
 * that a test can expect it. Lists of objects, columns and indexes are read through query(), and
 * the fixture opens a fresh copy of the supplied file for each test.
 */
#include "test_db.h"
#include "support/fakes.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace dbtest {

namespace {

struct StatementDeleter {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// The tail pointer is null, so only the first statement in sql is compiled and callers have to
// pass one statement per call. The result owns the statement from the start and finalizes it on
// each way out.
Statement prepare(sqlite3* db, const std::string& sql, std::string* error) {
    sqlite3_stmt* raw = nullptr;
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) {
        *error = sqlite3_errmsg(db);
        return nullptr;
    }
    return stmt;
}

Statement prepareOrThrow(sqlite3* db, const std::string& sql,
                         const std::vector<std::string>& params) {
    std::string error;
    Statement stmt = prepare(db, sql, &error);
    if (!stmt)
        throw std::runtime_error(error + " in: " + sql);
    // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy the text, so the statement
    // does not depend on the life of params.
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt.get(), static_cast<int>(i + 1), params[i].c_str(),
                          static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    return stmt;
}

Cell columnText(sqlite3_stmt* stmt, int column) {
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL)
        return std::nullopt;
    // The type is asked first because the conversion to text makes it undefined. The byte count is
    // read after the text, so it is the UTF-8 length and keeps embedded zeros.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

} // namespace

TestDb::TestDb(const std::string& path) {
    // Without the CREATE flag a missing file is an error, not a new empty database. A failed open
    // still leaves a handle to close, and the destructor does not run after a throwing
    // constructor.
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string error = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + error);
    }
}

TestDb::~TestDb() {
    sqlite3_close(m_db);
}

void TestDb::exec(const std::string& sql, const std::vector<std::string>& params) {
    if (auto error = tryExec(sql, params))
        throw std::runtime_error(*error + " in: " + sql);
}

std::optional<std::string> TestDb::tryExec(const std::string& sql,
                                           const std::vector<std::string>& params) {
    std::string error;
    Statement stmt = prepare(m_db, sql, &error);
    if (!stmt)
        return error;
    for (std::size_t i = 0; i < params.size(); ++i)
        sqlite3_bind_text(stmt.get(), static_cast<int>(i + 1), params[i].c_str(),
                          static_cast<int>(params[i].size()), SQLITE_TRANSIENT);
    int rc = SQLITE_ROW;
    while (rc == SQLITE_ROW)
        rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_DONE)
        return std::string(sqlite3_errmsg(m_db));
    return std::nullopt;
}

std::vector<Row> TestDb::query(const std::string& sql, const std::vector<std::string>& params) {
    Statement stmt = prepareOrThrow(m_db, sql, params);
    const int columns = sqlite3_column_count(stmt.get());
    std::vector<Row> rows;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        Row row;
        for (int c = 0; c < columns; ++c)
            row.push_back(columnText(stmt.get(), c));
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE)
        throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + " in: " + sql);
    return rows;
}

// A NULL cell comes back as no value, while a missing row throws, so the two can't be confused.
Cell TestDb::scalar(const std::string& sql, const std::vector<std::string>& params) {
    const auto rows = query(sql, params);
    if (rows.empty() || rows.front().empty())
        throw std::runtime_error("no row from: " + sql);
    return rows.front().front();
}

std::vector<std::string> TestDb::resultColumns(const std::string& sql) {
    // Compiled but never stepped, so the names are known even when no row would come.
    Statement stmt = prepareOrThrow(m_db, sql, {});
    std::vector<std::string> names;
    for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
        names.emplace_back(sqlite3_column_name(stmt.get(), c));
    return names;
}

std::optional<std::string> TestDb::prepareError(const std::string& sql) {
    std::string error;
    if (prepare(m_db, sql, &error))
        return std::nullopt;
    return error;
}

std::vector<std::string> TestDb::objectNames(const std::string& type) {
    std::vector<std::string> names;
    // Leaves out SQLite's own objects, such as sqlite_sequence.
    for (const auto& row : query("SELECT name FROM sqlite_schema WHERE type = ? AND name NOT LIKE "
                                 "'sqlite%' ORDER BY name",
                                 {type}))
        names.push_back(row[0].value_or(""));
    return names;
}

std::vector<std::string> TestDb::tableColumns(const std::string& table) {
    std::vector<std::string> names;
    for (const auto& row : query("SELECT name FROM pragma_table_info(?) ORDER BY cid", {table}))
        names.push_back(row[0].value_or(""));
    return names;
}

ColumnInfo TestDb::columnInfo(const std::string& table, const std::string& column) {
    const char* type = nullptr;
    const char* collation = nullptr;
    int notNull = 0;
    int primaryKey = 0;
    int autoIncrement = 0;
    if (sqlite3_table_column_metadata(m_db, "main", table.c_str(), column.c_str(), &type,
                                      &collation, &notNull, &primaryKey,
                                      &autoIncrement) != SQLITE_OK)
        throw std::runtime_error("no column " + table + "." + column);
    // SQLite owns both strings, and type is null for a column declared without one, hence the
    // copies and the fallback.
    return {type ? type : "", collation ? collation : "", notNull != 0, primaryKey != 0,
            autoIncrement != 0};
}

std::vector<IndexInfo> TestDb::indexes(const std::string& table) {
    std::vector<IndexInfo> result;
    for (const auto& row : query("SELECT name, \"unique\" FROM pragma_index_list(?)", {table})) {
        IndexInfo index{row[0].value_or(""), row[1].value_or("0") == "1", {}};
        for (const auto& col :
             query("SELECT name FROM pragma_index_info(?) ORDER BY seqno", {index.name}))
            index.columns.push_back(col[0].value_or(""));
        result.push_back(std::move(index));
    }
    return result;
}

void SuppliedDbTest::SetUp() {
    // A failed ASSERT here keeps the test body from running, so a body that runs has m_db set.
    ASSERT_TRUE(m_dir.isValid());
    const QString copy = m_dir.filePath(QStringLiteral("teamdata.vnd"));
    ASSERT_TRUE(copySuppliedDb(copy)) << "the build did not make " << VARNEL_SUPPLIED_DB;
    m_db = std::make_unique<TestDb>(copy.toStdString());
}

std::size_t utf8Length(const std::string& text) {
    // Counts the bytes that start a character by skipping those of the form 10xxxxxx: for 客 the
    // bytes E5 AE A2 give 1.
    std::size_t count = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

} // namespace dbtest
