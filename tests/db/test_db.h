#pragma once

// A small RAII handle over the raw SQLite API for the tests of the supplied team database, and a
// fixture that opens a private copy of that database (the checks write rows into it).

#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dbtest {

using Cell = std::optional<std::string>;
using Row = std::vector<Cell>;

// Declared type, collation and key flags of one table column.
struct ColumnInfo {
    std::string declaredType;
    std::string collation;
    bool notNull = false;
    bool primaryKey = false;
    bool autoIncrement = false;
};

// Columns of one index, in key order.
struct IndexInfo {
    std::string name;
    bool unique = false;
    std::vector<std::string> columns;
};

class TestDb {
public:
    // Opens an existing file read-write; a missing file is an error, never a new database.
    explicit TestDb(const std::string& path);
    ~TestDb();
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    // Runs one statement with text parameters; throws with SQLite's message on failure.
    void exec(const std::string& sql, const std::vector<std::string>& params = {});
    // Runs one statement; returns SQLite's error message, or nothing when it succeeded.
    std::optional<std::string> tryExec(const std::string& sql,
                                       const std::vector<std::string>& params = {});
    // All rows of a query, every value as text (Null as no value).
    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params = {});
    // The first column of the first row; throws when there is no row.
    Cell scalar(const std::string& sql, const std::vector<std::string>& params = {});
    // Result column names of a query, without running it.
    std::vector<std::string> resultColumns(const std::string& sql);
    // Compiles a statement without running it; returns SQLite's error message on failure.
    std::optional<std::string> prepareError(const std::string& sql);

    std::vector<std::string> objectNames(const std::string& type);
    std::vector<std::string> tableColumns(const std::string& table);
    ColumnInfo columnInfo(const std::string& table, const std::string& column);
    std::vector<IndexInfo> indexes(const std::string& table);

private:
    sqlite3* m_db = nullptr;
};

// Opens a copy of the database that the build made, in a folder of its own.
class SuppliedDbTest : public ::testing::Test {
protected:
    void SetUp() override;

    QTemporaryDir m_dir;
    std::unique_ptr<TestDb> m_db;
};

// The five record tables with their column prefix and list-column kind code.
struct RecordTable {
    const char* table;
    const char* prefix;
    int kind;
};
inline const std::vector<RecordTable> kRecordTables = {{"opportunities", "opp", 1},
                                                       {"accounts", "acc", 2},
                                                       {"contacts", "con", 3},
                                                       {"tasks", "tas", 4},
                                                       {"documents", "doc", 5}};

// The eleven link tables: first and second member-id column, and the role column where one is.
struct LinkTable {
    const char* table;
    const char* firstId;
    const char* secondId;
    const char* role;
};
inline const std::vector<LinkTable> kLinkTables = {
    {"accounts_contacts", "acc_id1", "con_id1", nullptr},
    {"accounts_documents", "acc_id1", "doc_id1", nullptr},
    {"accounts_tasks", "acc_id1", "tas_id1", nullptr},
    {"contacts_contacts", "con_id1", "con_id2", "con_relation"},
    {"contacts_documents", "con_id1", "doc_id1", nullptr},
    {"contacts_tasks", "con_id1", "tas_id1", nullptr},
    {"opportunities_documents", "opp_id1", "doc_id1", nullptr},
    {"opportunities_tasks", "opp_id1", "tas_id1", nullptr},
    {"tasks_documents", "tas_id1", "doc_id1", nullptr},
    {"opportunities_accounts", "opp_id1", "acc_id1", "acc_part_in_opp"},
    {"opportunities_contacts", "opp_id1", "con_id1", "con_part_in_opp"}};

// Number of characters (code points) of a UTF-8 text.
std::size_t utf8Length(const std::string& text);

} // namespace dbtest
