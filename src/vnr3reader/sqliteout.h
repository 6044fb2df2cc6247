#pragma once

#include "jetfile.h"

#include <memory>
#include <stdexcept>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace vnr3 {

// A failure of the output file itself (disk full, path taken), as opposed to the member file.
class OutputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the tables handed to it into a new SQLite file, in one transaction.
class SqliteOut : public jet::RowSink {
public:
    explicit SqliteOut(const std::string& path); // the file must not exist yet
    ~SqliteOut() override;

    void beginTable(const std::string& name, const std::vector<jet::Column>& columns) override;
    void row(const std::vector<jet::Value>& values) override;
    void commit();

private:
    struct CloseDb {
        void operator()(sqlite3* db) const;
    };
    struct Finalize {
        void operator()(sqlite3_stmt* stmt) const;
    };
    void exec(const std::string& sql);
    [[noreturn]] void fail(const std::string& what);

    std::unique_ptr<sqlite3, CloseDb> m_db;
    std::unique_ptr<sqlite3_stmt, Finalize> m_insert;
};

} // namespace vnr3
