#pragma once

// Reading the tables of one Jet 4 file through libmdb, for the member-file reader program and
// its fuzz target. libmdb opens the file, decodes coded pages and parses table definitions;
// rows, values, long values and the catalogue are walked here, because libmdb's own row
// cursor takes deleted rows for live ones and skips moved (overflow) rows, its catalogue reader
// has fixed-size buffers that a long name overruns, and its bound values are text cut at the
// bind size with Null and "" alike.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace jet {

enum class ErrorKind {
    CannotOpen,
    NotJet,
    UnsupportedVersion,
    WrongPassword,
    MissingTable,
    Damaged
};

class ReadError : public std::runtime_error {
public:
    ReadError(ErrorKind kind, const std::string& detail)
        : std::runtime_error(detail)
        , m_kind(kind) {}
    ErrorKind kind() const { return m_kind; }

private:
    ErrorKind m_kind;
};

// How a column reaches the output; the names are the declared SQLite types.
enum class ColumnKind { Integer, Double, Currency, Boolean, DateTime, Text, Blob };
const char* declaredType(ColumnKind kind);

struct Column {
    std::string name;
    ColumnKind kind;
};

struct Value {
    enum class Type { Null, Integer, Real, Text, Blob };
    Type type = Type::Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string bytes; // UTF-8 text or raw bytes
};

class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void beginTable(const std::string& name, const std::vector<Column>& columns) = 0;
    virtual void row(const std::vector<Value>& values) = 0;
};

class JetFile {
public:
    // Opens a file, or a file's bytes held in memory (the fuzz target). Checks the header and
    // the password before libmdb sees the file; throws ReadError.
    static JetFile open(const std::string& path, std::u16string_view password);
    static JetFile openBuffer(std::vector<std::uint8_t> bytes, std::u16string_view password);

    JetFile(JetFile&&) noexcept;
    JetFile& operator=(JetFile&&) noexcept;
    ~JetFile();

    // The catalogue's spelling of a user table found by name ignoring (ASCII) case, or "" when
    // there is none.
    std::string findTable(std::string_view name) const;

    // Hands the table's live rows to the sink under outputName; returns the row count.
    std::size_t readTable(std::string_view name, const std::string& outputName, RowSink& sink);

private:
    struct Impl;
    explicit JetFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> d;
};

} // namespace jet
