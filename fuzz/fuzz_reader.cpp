// libFuzzer target: a whole file through the reader's path (header checks, libmdb's table
// definitions, the row walk, values and long values). The password is taken from the header
// itself so that the fuzzer gets past the password check; start it on the seeds that
// vnr3_fuzz_seeds writes.
//
// A crash inside libmdb found here is contained in production by running the reader as a
// process of its own; a crash in our code is a bug to fix.

#include "jetfile.h"
#include "jetformat.h"

namespace {

class Sink : public jet::RowSink {
public:
    void beginTable(const std::string&, const std::vector<jet::Column>& columns) override {
        m_columns = columns.size();
    }
    void row(const std::vector<jet::Value>& values) override {
        for (const auto& v : values)
            m_bytes += v.bytes.size();
    }

private:
    std::size_t m_columns = 0;
    std::size_t m_bytes = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> bytes(data, data + size);
    const jet::HeaderInfo header =
        jet::readHeader(std::span(bytes).first(std::min(size, jet::kPageSize)));
    try {
        jet::JetFile file = jet::JetFile::openBuffer(std::move(bytes), header.password);
        Sink sink;
        for (const char* table : {"setting", "accounts", "contacts", "MSysObjects"}) {
            const std::string found = file.findTable(table);
            if (!found.empty())
                file.readTable(found, table, sink);
        }
    } catch (const jet::ReadError&) {
    }
    return 0;
}
