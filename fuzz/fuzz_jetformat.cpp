// libFuzzer target: the Jet 4 decoding that runs before libmdb sees a file (header, password)
// and on every value (text, dates, long-value references).

#include "jetformat.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const jet::HeaderInfo header = jet::readHeader(input.first(std::min(size, jet::kPageSize)));
    (void)jet::passwordAccepts(header, u"qe7_tardwn4152_a_kx");
    (void)jet::decodeText(input);
    (void)jet::parseLongValueRef(input);
    (void)jet::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= 8) {
        double serial;
        std::memcpy(&serial, data, sizeof serial);
        (void)jet::formatDate(serial);
        (void)jet::passwordMask(serial);
    }
    return 0;
}
