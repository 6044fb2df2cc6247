// libFuzzer target: the Jet 4 decoding that runs before libmdb sees a file (header, password)
// and on every value (text, dates, long-value references), and the cleaning of names that are
// shown.

#include "jetformat.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    const jet::HeaderInfo header = jet::readHeader(input.first(std::min(size, jet::kPageSize)));
    (void)jet::passwordAccepts(header, u"qe7_tardwn4152_a_kx");
    (void)jet::decodeText(input);
    (void)jet::parseLongValueRef(input);
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)jet::utf8ToUtf16(bytes);
    // Names and messages shown to the user: valid UTF-8 without a control character.
    const std::string shown = jet::printable(bytes);
    if (!jet::utf8ToUtf16(shown))
        __builtin_trap();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const auto c = static_cast<unsigned char>(shown[i]);
        const auto next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0;
        if (c < 0x20 || c == 0x7F || (c == 0xC2 && next >= 0x80 && next <= 0x9F))
            __builtin_trap();
    }
    if (size >= 8) {
        double serial;
        std::memcpy(&serial, data, sizeof serial);
        (void)jet::formatDate(serial);
        (void)jet::passwordMask(serial);
    }
    return 0;
}
