#pragma once

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

// Owners of SQLite's handles: a database handle closes, a statement is finalized, when its owner
// goes.
struct SqliteCloser {
    void operator()(sqlite3* db) const;
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* stmt) const;
};
using StatementPtr = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
