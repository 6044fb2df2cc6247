#pragma once

#include "platform/db/variant.h"

#include <cstdint>

struct sqlite3_stmt;

// The value kind a column's declared type gives: dates, Yes/No and currency are stored as text or
// numbers and told apart by the declaration.
enum class ColumnKind { Plain, Boolean, Date, Currency };
ColumnKind declaredKind(sqlite3_stmt* stmt, int i);

// Reads the current row's column `i` as a Variant.
Variant columnValue(sqlite3_stmt* stmt, int i);
Variant columnValue(sqlite3_stmt* stmt, int i, ColumnKind kind);
// The Variant a stored value gives under its column's declared kind. `type` is the SQLite
// storage class; `integer` and `real` carry a number (both set, as SQLite converts them), `text`
// and `bytes` a text.
Variant storedValue(ColumnKind kind, int type, std::int64_t integer, double real, const char* text,
                    int bytes);
