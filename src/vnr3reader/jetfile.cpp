#include "jetfile.h"

#include "jetformat.h"
#include "tabledef.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

// Debian's mdbtools.h includes <glib.h> inside extern "C", which g++ rejects ("template with C
// linkage"); including glib and iconv first makes those includes no-ops.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

namespace jet {

const char* declaredType(ColumnKind kind) {
    switch (kind) {
    case ColumnKind::Integer:
        return "INTEGER";
    case ColumnKind::Double:
        return "DOUBLE";
    case ColumnKind::Currency:
        return "CURRENCY";
    case ColumnKind::Boolean:
        return "BOOLEAN";
    case ColumnKind::DateTime:
        return "DATETIME";
    case ColumnKind::Text:
        return "TEXT";
    case ColumnKind::Blob:
        return "BLOB";
    }
    return "BLOB";
}

namespace {

constexpr std::uint32_t kCataloguePage = 2; // MSysObjects' table definition
constexpr int kRowCountOffset = 0x0C;
constexpr int kRowTableOffset = 0x0E;
constexpr std::uint16_t kRowDeleted = 0x8000;
constexpr std::uint16_t kRowMoved = 0x4000; // the slot holds a pointer to the row's new place
constexpr std::uint16_t kRowOffsetMask = 0x1FFF;
constexpr int kMaxMoveHops = 8;
constexpr std::uint8_t kDataPage = 0x01;
constexpr char kLongValuePage[4] = {'L', 'V', 'A', 'L'}; // in place of a data page's owner

struct MdbClose {
    void operator()(MdbHandle* h) const { mdb_close(h); }
};
using MdbPtr = std::unique_ptr<MdbHandle, MdbClose>;

struct TableDefFree {
    void operator()(MdbTableDef* t) const { mdb_free_tabledef(t); }
};
using TableDefPtr = std::unique_ptr<MdbTableDef, TableDefFree>;

struct GFree {
    void operator()(gchar* p) const { g_free(p); }
};
using GText = std::unique_ptr<gchar, GFree>; // text libmdb allocates for the caller

[[noreturn]] void damaged(const std::string& detail) {
    throw ReadError(ErrorKind::Damaged, detail);
}

bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return g_ascii_tolower(x) == g_ascii_tolower(y);
           });
}

// A table definition and the catalogue entry it points into: libmdb keeps table->entry, so the
// entry must outlive the definition. Entries are made here from our own catalogue walk rather
// than by mdb_read_catalog / mdb_read_table_by_name: the latter re-reads the catalogue and frees
// the entries that open tables still point to.
struct OpenTable {
    std::string name; // as shown in messages
    std::unique_ptr<MdbCatalogEntry> entry;
    TableDefPtr def;
    std::vector<MdbColumn*> columns;
    TableDef shape; // the definition as rows are split by it, checked
};

struct CatalogTable {
    std::string name;
    std::uint32_t page;
};

} // namespace

struct JetFile::Impl {
    std::vector<std::uint8_t> buffer; // the bytes libmdb reads from, for openBuffer
    MdbPtr mdb;
    std::uint32_t pageCount = 0;
    std::vector<CatalogTable> tables;

    const std::uint8_t* page() const { return mdb->pg_buf; }

    void loadPage(std::uint32_t pg) {
        if (pg == 0 || pg >= pageCount)
            damaged("page " + std::to_string(pg) + " lies outside the file");
        // mdb_read_pg keeps the page if it is already the current one.
        if (mdb_read_pg(mdb.get(), pg) != mdb->fmt->pg_size)
            damaged("page " + std::to_string(pg) + " cannot be read");
    }

    OpenTable openTable(const std::string& name, std::uint32_t tdefPage) {
        if (tdefPage == 0 || tdefPage >= pageCount)
            damaged("table " + name + " has its definition outside the file");
        OpenTable t;
        t.name = name;
        t.entry = std::make_unique<MdbCatalogEntry>();
        std::memset(t.entry.get(), 0, sizeof(MdbCatalogEntry));
        t.entry->mdb = mdb.get();
        t.entry->object_type = MDB_TABLE;
        t.entry->table_pg = tdefPage;
        g_strlcpy(t.entry->object_name, name.c_str(), sizeof t.entry->object_name);
        t.def.reset(mdb_read_table(t.entry.get()));
        if (!t.def || !t.def->usage_map || t.def->map_sz < 1)
            damaged("the definition of table " + name + " cannot be read");
        if (!mdb_read_columns(t.def.get()) || !t.def->columns ||
            t.def->columns->len != t.def->num_cols)
            damaged("the columns of table " + name + " cannot be read");
        for (guint i = 0; i < t.def->columns->len; ++i)
            t.columns.push_back(static_cast<MdbColumn*>(g_ptr_array_index(t.def->columns, i)));
        checkDefinition(t, tdefPage);
        return t;
    }

    // The values libmdb splits rows by, checked against each other before any row is read.
    void checkDefinition(OpenTable& t, std::uint32_t tdefPage) {
        constexpr int kMaxColumnsOffset = 41, kVariableSlotsOffset = 43;
        loadPage(tdefPage);
        t.shape.name = printable(t.name);
        t.shape.maxColumns = readU16(page() + kMaxColumnsOffset);
        t.shape.variableSlots = readU16(page() + kVariableSlotsOffset);
        for (const MdbColumn* col : t.columns)
            t.shape.columns.push_back({printable(col->name), col->col_type, col->col_num,
                                       int(col->var_col_num), col->fixed_offset, col->col_size,
                                       col->is_fixed != 0});
        if (const auto problem = definitionProblem(t.shape))
            damaged(*problem);
    }

    // Calls fn(fields, rowStart, rowLength) for every live row, with the row's page current.
    // libmdb's mdb_fetch_row is not used: it takes the deleted flag (0x8000) for the overflow
    // flag and the moved flag (0x4000) for the deleted one, so it hands out deleted rows and
    // loses moved ones. One handle has one page buffer: mdb_find_row and mdb_crack_row work on
    // the current page, so each row is decoded before another page is read.
    template <typename Fn> void forEachRow(OpenTable& t, Fn&& fn) {
        MdbHandle* h = mdb.get();
        const auto owner = std::uint32_t(t.entry->table_pg);
        std::vector<MdbField> fields(t.columns.size());
        guint32 current = 0;
        std::size_t live = 0;
        for (;;) {
            const gint32 next = mdb_map_find_next(h, t.def->usage_map, t.def->map_sz, current);
            if (next == 0)
                break;
            if (next < 0 || guint32(next) <= current)
                damaged("the page map of table " + t.name + " cannot be read");
            current = guint32(next);
            loadPage(current);
            // A page the map names must be a data page of this table: a zeroed page, a page of
            // another table or of another kind means the map or the page is damaged, and
            // skipping it would lose the rows that belong there. Long-value pages hold no rows
            // of any table and are passed over; the row count below still notices rows lost
            // with a data page that one of them replaced.
            if (page()[0] != kDataPage)
                damaged("the page map of table " + t.name + " names page " +
                        std::to_string(current) + ", which is no data page");
            if (std::memcmp(page() + 4, kLongValuePage, 4) == 0)
                continue;
            if (readU32(page() + 4) != owner)
                damaged("the page map of table " + t.name + " names page " +
                        std::to_string(current) + ", which belongs to another table");
            const int rows = readU16(page() + kRowCountOffset);
            if (kRowTableOffset + 2 * rows > int(kPageSize))
                damaged("page " + std::to_string(current) + " has an impossible row count");
            for (int r = 0; r < rows; ++r) {
                loadPage(current);
                std::uint16_t slot = readU16(page() + kRowTableOffset + 2 * r);
                if (slot & kRowDeleted)
                    continue;
                int row = r;
                for (int hops = 0; slot & kRowMoved; ++hops) {
                    int start;
                    size_t len;
                    if (hops == kMaxMoveHops || mdb_find_row(h, row, &start, &len) != 0 || len < 4)
                        damaged("a moved row on page " + std::to_string(current) +
                                " cannot be followed");
                    const std::uint32_t to = readU32(page() + (start & kRowOffsetMask));
                    loadPage(to >> 8);
                    row = int(to & 0xFF);
                    if (page()[0] != kDataPage || readU32(page() + 4) != owner ||
                        row >= readU16(page() + kRowCountOffset))
                        damaged("a moved row on page " + std::to_string(current) +
                                " points to no row of its table");
                    // The row's new place is marked deleted so that a scan does not meet it
                    // twice; only its moved flag matters here.
                    slot = readU16(page() + kRowTableOffset + 2 * row);
                }
                int start;
                size_t len;
                // mdb_find_row hands back the offset with the slot's flag bits still set.
                if (mdb_find_row(h, row, &start, &len) != 0)
                    damaged("row " + std::to_string(row) + " of page " + std::to_string(current) +
                            " lies outside its page");
                start &= kRowOffsetMask;
                if (len == 0)
                    continue;
                if (const auto problem = rowProblem(t.shape, std::span(page() + start, len)))
                    damaged(*problem);
                if (mdb_crack_row(t.def.get(), start, len, fields.data()) < 0)
                    damaged("row " + std::to_string(row) + " of page " + std::to_string(current) +
                            " cannot be split into its columns");
                fn(fields, start, len);
                ++live;
            }
        }
        // The definition keeps the table's row count: fewer rows found means pages or rows
        // were lost, more means rows of something else were taken for the table's own.
        if (live != t.def->num_rows)
            damaged("table " + t.name + " holds " + std::to_string(live) +
                    " rows where its definition counts " + std::to_string(t.def->num_rows));
    }

    std::string longValue(std::span<const std::uint8_t> field, const std::string& column) {
        const auto ref = parseLongValueRef(field);
        if (!ref)
            damaged("the long value of column " + column + " has a broken reference");
        if (ref->storage == LongValueRef::Storage::Inline)
            return std::string(reinterpret_cast<const char*>(field.data()) + kLongValueHeader,
                               ref->length);
        std::string out;
        out.reserve(ref->length);
        std::set<std::uint32_t> visited;
        std::uint32_t pageRow = ref->pageRow;
        const bool single = ref->storage == LongValueRef::Storage::SinglePage;
        while (out.size() < ref->length || (single && visited.empty())) {
            const std::uint32_t pg = pageRow >> 8;
            if (pg == 0 || pg >= pageCount || !visited.insert(pageRow).second)
                damaged("the long value of column " + column + " points outside the file");
            void* buf = nullptr;
            int off = 0;
            size_t len = 0;
            // Reads into libmdb's second page buffer (swapping the buffers twice), so the data
            // page stays current.
            if (mdb_find_pg_row(mdb.get(), int(pageRow), &buf, &off, &len) != 0 ||
                static_cast<const std::uint8_t*>(buf)[0] != kDataPage)
                damaged("the long value of column " + column + " cannot be read");
            const auto* piece = static_cast<const std::uint8_t*>(buf) + off;
            if (single) {
                if (len < ref->length)
                    damaged("the long value of column " + column + " is shorter than stated");
                out.assign(reinterpret_cast<const char*>(piece), ref->length);
                break;
            }
            if (len < 4)
                damaged("the long value of column " + column + " has a broken piece");
            const std::size_t take = std::min<std::size_t>(len - 4, ref->length - out.size());
            out.append(reinterpret_cast<const char*>(piece) + 4, take);
            pageRow = readU32(piece);
            if (out.size() < ref->length && pageRow == 0)
                damaged("the long value of column " + column + " ends early");
        }
        return out;
    }

    Value decode(const MdbColumn& col, const MdbField& f, int rowStart, size_t rowLen) {
        Value v;
        if (col.col_type == MDB_BOOL) {
            // A Yes/No value lives in the null mask: set is Yes. It is never Null.
            v.type = Value::Type::Integer;
            v.integer = f.is_null ? 0 : 1;
            return v;
        }
        if (f.is_null)
            return v;
        const std::string column = printable(col.name);
        if (f.siz < 0 || f.start < rowStart || std::size_t(f.start) + f.siz > rowStart + rowLen)
            damaged("a value of column " + column + " lies outside its row");
        const std::span<const std::uint8_t> bytes(page() + f.start, std::size_t(f.siz));
        auto need = [&](std::size_t n) {
            if (bytes.size() < n)
                damaged("a value of column " + column + " is too short for its type");
            return bytes.data();
        };
        switch (col.col_type) {
        case MDB_BYTE:
            v.type = Value::Type::Integer;
            v.integer = *need(1);
            break;
        case MDB_INT:
            v.type = Value::Type::Integer;
            v.integer = std::int16_t(readU16(need(2)));
            break;
        case MDB_LONGINT:
            v.type = Value::Type::Integer;
            v.integer = std::int32_t(readU32(need(4)));
            break;
        case MDB_FLOAT: {
            const std::uint32_t bits = readU32(need(4));
            float fl;
            std::memcpy(&fl, &bits, sizeof fl);
            v.type = Value::Type::Real;
            v.real = fl;
            break;
        }
        case MDB_DOUBLE:
            v.type = Value::Type::Real;
            v.real = readDouble(need(8));
            break;
        case MDB_MONEY:
            // Ten-thousandths in an int64; the division is exact to the nearest double.
            v.type = Value::Type::Real;
            v.real = double(std::int64_t(readU64(need(8)))) / 10000.0;
            break;
        case MDB_DATETIME: {
            // From the stored double: libmdb's text goes through strftime, rounds to seconds in
            // its own way and prints every date before 1900 as "1900-01-00".
            const auto text = formatDate(readDouble(need(8)));
            if (!text)
                damaged("a value of column " + column + " is no date");
            v.type = Value::Type::Text;
            v.bytes = *text;
            break;
        }
        case MDB_TEXT:
        case MDB_MEMO: {
            // Decoded here, not from libmdb's bound text: that is cut at the bind size (16 KB by
            // default), turns characters outside the BMP into "?", and leaves Null and "" alike.
            // An empty memo may be stored without its long-value reference.
            std::optional<std::string> decoded;
            if (col.col_type == MDB_TEXT || bytes.empty()) {
                decoded = decodeText(bytes);
            } else {
                const std::string raw = longValue(bytes, column);
                decoded = decodeText(
                    std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size()));
            }
            if (!decoded)
                damaged("a value of column " + column + " is no text");
            v.type = Value::Type::Text;
            v.bytes = std::move(*decoded);
            break;
        }
        case MDB_OLE:
            v.type = Value::Type::Blob;
            if (!bytes.empty())
                v.bytes = longValue(bytes, column);
            break;
        case MDB_BINARY:
            v.type = Value::Type::Blob;
            v.bytes.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            break;
        case MDB_REPID: {
            const GText text(mdb_uuid_to_string(page(), int(need(16) - page())));
            v.type = Value::Type::Text;
            v.bytes = text ? text.get() : "";
            break;
        }
        case MDB_NUMERIC: {
            const GText text(mdb_numeric_to_string(mdb.get(), int(need(17) - page()), col.col_scale,
                                                   col.col_prec));
            v.type = Value::Type::Text;
            v.bytes = text ? text.get() : "";
            break;
        }
        default:
            damaged("column " + column + " has an unknown type");
        }
        return v;
    }

    void readCatalog() {
        OpenTable t = openTable("MSysObjects", kCataloguePage);
        auto columnIndex = [&](const char* name) {
            for (std::size_t i = 0; i < t.columns.size(); ++i)
                if (sameName(t.columns[i]->name, name))
                    return i;
            damaged(std::string("the catalogue has no column ") + name);
        };
        const std::size_t idCol = columnIndex("Id"), nameCol = columnIndex("Name"),
                          typeCol = columnIndex("Type"), flagsCol = columnIndex("Flags");
        forEachRow(t, [&](const std::vector<MdbField>& fields, int start, size_t len) {
            const Value id = decode(*t.columns[idCol], fields[idCol], start, len);
            const Value name = decode(*t.columns[nameCol], fields[nameCol], start, len);
            const Value type = decode(*t.columns[typeCol], fields[typeCol], start, len);
            const Value flags = decode(*t.columns[flagsCol], fields[flagsCol], start, len);
            if (id.type != Value::Type::Integer || name.type != Value::Type::Text ||
                type.type != Value::Type::Integer)
                return;
            const bool userTable = (type.integer & 0x7F) == MDB_TABLE &&
                                   !(flags.type == Value::Type::Integer &&
                                     (std::uint32_t(flags.integer) & 0x80000002u));
            if (!userTable)
                return;
            std::string shown = printable(name.bytes);
            for (const auto& known : tables)
                if (sameName(known.name, shown))
                    damaged("the catalogue holds table " + shown + " twice");
            tables.push_back({std::move(shown), std::uint32_t(id.integer) & 0xFFFFFF});
        });
    }
};

namespace {

void checkHeader(std::span<const std::uint8_t> page0, std::uint64_t fileSize,
                 std::u16string_view password, std::uint32_t& pageCount) {
    const HeaderInfo header = readHeader(page0);
    switch (header.format) {
    case FileFormat::NotJet:
        throw ReadError(ErrorKind::NotJet, "the file is no Jet database");
    case FileFormat::Jet3:
        throw ReadError(ErrorKind::UnsupportedVersion, "Jet 3");
    case FileFormat::Newer:
        throw ReadError(ErrorKind::UnsupportedVersion, "a format newer than Jet 4");
    case FileFormat::Jet4:
        break;
    }
    if (!header.complete)
        damaged("the file ends inside its header");
    if (!passwordAccepts(header, password))
        throw ReadError(ErrorKind::WrongPassword, "the database password differs");
    if (fileSize % kPageSize != 0)
        damaged("the file ends inside a page");
    if (fileSize / kPageSize <= kCataloguePage || fileSize / kPageSize > 0xFFFFFF)
        damaged("the file has an impossible size");
    pageCount = std::uint32_t(fileSize / kPageSize);
}

} // namespace

JetFile::JetFile(std::unique_ptr<Impl> impl)
    : d(std::move(impl)) {}
JetFile::JetFile(JetFile&&) noexcept = default;
JetFile& JetFile::operator=(JetFile&&) noexcept = default;
JetFile::~JetFile() = default;

JetFile JetFile::open(const std::string& path, std::u16string_view password) {
    std::vector<std::uint8_t> page0(kPageSize);
    struct stat st {};
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            throw ReadError(ErrorKind::CannotOpen, std::strerror(errno));
        ssize_t got = 0;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
            got = ::read(fd, page0.data(), page0.size());
        const int err = errno;
        ::close(fd);
        if (!S_ISREG(st.st_mode))
            throw ReadError(ErrorKind::CannotOpen, "not a regular file");
        if (got < 0)
            throw ReadError(ErrorKind::CannotOpen, std::strerror(err));
        page0.resize(std::size_t(got));
    }
    auto impl = std::make_unique<Impl>();
    checkHeader(page0, std::uint64_t(st.st_size), password, impl->pageCount);
    // libmdb decodes coded pages itself (the database key) but never checks the password.
    impl->mdb.reset(mdb_open(path.c_str(), MDB_NOFLAGS));
    if (!impl->mdb)
        damaged("libmdb cannot open the file");
    impl->readCatalog();
    return JetFile(std::move(impl));
}

JetFile JetFile::openBuffer(std::vector<std::uint8_t> bytes, std::u16string_view password) {
    auto impl = std::make_unique<Impl>();
    checkHeader(std::span(bytes).first(std::min(bytes.size(), kPageSize)), bytes.size(), password,
                impl->pageCount);
    impl->buffer = std::move(bytes);
    // mdb_open_buffer reads through fmemopen: the buffer must outlive the handle.
    impl->mdb.reset(mdb_open_buffer(impl->buffer.data(), impl->buffer.size(), MDB_NOFLAGS));
    if (!impl->mdb)
        damaged("libmdb cannot open the file");
    impl->readCatalog();
    return JetFile(std::move(impl));
}

std::string JetFile::findTable(std::string_view name) const {
    for (const auto& t : d->tables)
        if (sameName(t.name, name))
            return t.name;
    return {};
}

std::size_t JetFile::readTable(std::string_view name, const std::string& outputName,
                               RowSink& sink) {
    const auto it = std::find_if(d->tables.begin(), d->tables.end(),
                                 [&](const CatalogTable& t) { return sameName(t.name, name); });
    if (it == d->tables.end())
        throw ReadError(ErrorKind::MissingTable, std::string(name));
    OpenTable t = d->openTable(it->name, it->page);

    std::vector<Column> columns;
    for (const MdbColumn* col : t.columns) {
        ColumnKind kind;
        switch (col->col_type) {
        case MDB_BOOL:
            kind = ColumnKind::Boolean;
            break;
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            kind = ColumnKind::Integer;
            break;
        case MDB_FLOAT:
        case MDB_DOUBLE:
            kind = ColumnKind::Double;
            break;
        case MDB_MONEY:
            kind = ColumnKind::Currency;
            break;
        case MDB_DATETIME:
            kind = ColumnKind::DateTime;
            break;
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
        case MDB_NUMERIC:
            kind = ColumnKind::Text;
            break;
        case MDB_BINARY:
        case MDB_OLE:
            kind = ColumnKind::Blob;
            break;
        default:
            damaged("column " + printable(col->name) + " of table " + it->name +
                    " has an unknown type");
        }
        // Names go into the output and into messages: no control character of a damaged
        // definition goes with them.
        std::string name = printable(col->name);
        for (const auto& c : columns)
            if (sameName(c.name, name))
                damaged("table " + it->name + " has column " + c.name + " twice");
        columns.push_back({std::move(name), kind});
    }
    sink.beginTable(outputName, columns);

    std::size_t rows = 0;
    std::vector<Value> values(t.columns.size());
    d->forEachRow(t, [&](const std::vector<MdbField>& fields, int start, size_t len) {
        for (std::size_t i = 0; i < t.columns.size(); ++i)
            values[i] = d->decode(*t.columns[i], fields[i], start, len);
        sink.row(values);
        ++rows;
    });
    return rows;
}

} // namespace jet
