#pragma once

// A small Jet 4 writer for tests: it makes member report files in code, with a password in the
// coded header, an MSysObjects catalogue, table definitions with usage maps, rows over as many
// data pages as they need, every column kind the member files use, Null of every kind, and
// memos stored inline, on one long-value page or over several. It writes no indexes.
//
//   JetWriter w;
//   auto& t = w.addTable("accounts", {{"acc_id", JetType::Long}, {"acc_name", JetType::Text}});
//   t.addRow({1, "上海"});
//   w.save(path, "password");

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

// Ole (long binary) columns take Null only: the catalogue needs one.
enum class JetType {
    Bool,
    Byte,
    Integer,
    Long,
    Currency,
    Single,
    Double,
    DateTime,
    Text,
    Memo,
    Ole
};

struct JetColumn {
    std::string name;
    JetType type;
    int textChars = 255;     // Text only
    bool compressed = false; // Text and Memo: store values in the compressed form where shorter
};

// Where a memo value goes; Auto keeps it in the row while the row fits a page.
enum class MemoStorage { Auto, Inline, SinglePage, MultiPage };

struct JetCurrency {
    std::int64_t tenThousandths;
};
struct JetDate {
    double serial; // days since 1899-12-30, the time of day as the fraction
};
// A date and time of the proleptic Gregorian calendar as Jet stores it.
JetDate jetDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class JetValue {
public:
    JetValue() = default; // Null
    JetValue(std::nullptr_t) {}
    JetValue(bool v)
        : m_value(v) {}
    JetValue(int v)
        : m_value(std::int64_t(v)) {}
    JetValue(std::int64_t v)
        : m_value(v) {}
    JetValue(double v)
        : m_value(v) {}
    JetValue(JetCurrency v)
        : m_value(v) {}
    JetValue(JetDate v)
        : m_value(v) {}
    JetValue(const char* utf8)
        : m_value(std::string(utf8)) {}
    JetValue(std::string utf8)
        : m_value(std::move(utf8)) {}
    static JetValue memo(std::string utf8, MemoStorage storage) {
        JetValue v(std::move(utf8));
        v.m_storage = storage;
        return v;
    }

    using Variant =
        std::variant<std::monostate, bool, std::int64_t, double, JetCurrency, JetDate, std::string>;
    const Variant& value() const { return m_value; }
    bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    MemoStorage storage() const { return m_storage; }

private:
    Variant m_value;
    MemoStorage m_storage = MemoStorage::Auto;
};

// How a row is stored: Deleted leaves a deleted row on the page (a reader must skip it); Moved
// stores the row on another page of the table and leaves a pointer in its slot, as Jet does
// when an updated row no longer fits its page.
enum class RowPlacement { Normal, Deleted, Moved };

class JetWriter {
public:
    class Table {
    public:
        void addRow(std::vector<JetValue> values, RowPlacement placement = RowPlacement::Normal);

    private:
        friend class JetWriter;
        Table(std::string name, std::vector<JetColumn> columns)
            : m_name(std::move(name))
            , m_columns(std::move(columns)) {}
        std::string m_name;
        std::vector<JetColumn> m_columns;
        std::vector<std::pair<std::vector<JetValue>, RowPlacement>> m_rows;
    };

    JetWriter();
    ~JetWriter();
    JetWriter(const JetWriter&) = delete;
    JetWriter& operator=(const JetWriter&) = delete;

    Table& addTable(std::string name, std::vector<JetColumn> columns);
    void setCreationDate(double serial) { m_creationDate = serial; }
    // Codes every page after the header with RC4, as an "encoded" database does.
    void setDatabaseKey(std::uint32_t key) { m_databaseKey = key; }

    // The file's bytes; an empty password writes a database without one. Throws
    // std::invalid_argument for values that do not fit their columns.
    std::vector<std::uint8_t> build(const std::string& passwordUtf8) const;
    void save(const std::string& path, const std::string& passwordUtf8) const;

private:
    std::vector<std::unique_ptr<Table>> m_tables; // stable addresses for the references handed out
    double m_creationDate = 45292.5;              // 2024-01-01 12:00
    std::uint32_t m_databaseKey = 0;
};
