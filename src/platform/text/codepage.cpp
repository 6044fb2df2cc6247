#include "platform/text/codepage.h"

#include <QSysInfo>
#include <algorithm>
#include <atomic>
#include <iconv.h>
#include <stdexcept>

namespace text {
namespace {

const char* iconvName(CodePage codePage) {
    switch (codePage) {
    case CodePage::CP936:
        return "CP936";
    case CodePage::GB18030:
        return "GB18030";
    }
    return "CP936";
}

// QString keeps its units in host order.
constexpr const char* kUtf16 =
    QSysInfo::ByteOrder == QSysInfo::LittleEndian ? "UTF-16LE" : "UTF-16BE";

// Units of the character at `i`: a surrogate pair counts two, anything else (a lone surrogate
// included) one.
qsizetype characterLength(QStringView text, qsizetype i) {
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

} // namespace

void CodePageEncoder::Closer::operator()(void* cd) const {
    iconv_close(static_cast<iconv_t>(cd));
}

CodePageEncoder::CodePageEncoder(CodePage codePage) {
    iconv_t cd = iconv_open(iconvName(codePage), kUtf16);
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error(std::string("no conversion into ") + iconvName(codePage));
    m_cd.reset(cd);
    m_codePage = codePage;
}

namespace {

// The bytes of the characters of one block of 256 units (U+xx00 to U+xxFF) in a code page, read
// from iconv one character at a time when a text first holds one of them. Length 0: the code
// page has no bytes for it (or it is a surrogate), and it goes through iconv with its text.
struct Block {
    struct Bytes {
        unsigned char length = 0;
        char bytes[4] = {};
    };
    Bytes units[256];
};

// Every block of a code page, each made once and then read without a lock: most of a Chinese
// text's characters lie in a few dozen blocks, so a character costs a look-up, not an iconv call.
class BlockTable {
public:
    ~BlockTable() {
        for (auto& block : m_blocks)
            delete block.load(std::memory_order_relaxed);
    }

    const Block& block(iconv_t cd, char16_t unit) {
        std::atomic<Block*>& slot = m_blocks[unit >> 8];
        if (const Block* made = slot.load(std::memory_order_acquire))
            return *made;
        auto* fresh = new Block;
        for (int i = 0; i < 256; ++i) {
            const char16_t u = char16_t((unit & 0xFF00) | i);
            if (u < 0x80 || QChar::isSurrogate(u))
                continue;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            char* in = reinterpret_cast<char*>(const_cast<char16_t*>(&u));
            size_t inLeft = 2;
            Block::Bytes& b = fresh->units[i];
            char* out = b.bytes;
            size_t outLeft = sizeof b.bytes;
            if (iconv(cd, &in, &inLeft, &out, &outLeft) != size_t(-1) && inLeft == 0)
                b.length = static_cast<unsigned char>(out - b.bytes);
        }
        Block* expected = nullptr;
        if (!slot.compare_exchange_strong(expected, fresh, std::memory_order_acq_rel)) {
            delete fresh; // another thread made it first
            return *expected;
        }
        return *fresh;
    }

private:
    std::atomic<Block*> m_blocks[256] = {};
};

BlockTable& blocksOf(CodePage codePage) {
    static BlockTable cp936, gb18030;
    return codePage == CodePage::GB18030 ? gb18030 : cp936;
}

} // namespace

QByteArray CodePageEncoder::encode(QStringView text, const Substitute& substitute) {
    auto cd = static_cast<iconv_t>(m_cd.get());
    BlockTable& blocks = blocksOf(m_codePage);

    // Four bytes per unit hold every GB18030 character; substitutes may ask for more.
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    char* to = out.data(); // detached once: the loops write through it
    const char16_t* from = text.utf16();
    const char16_t* const end = from + text.size();
    const Block* block = nullptr; // the block of the character before, the likeliest of the next
    char16_t blockHigh = 0;
    while (from < end) {
        // ASCII is the same single byte in both code pages (most of an export's text is digits,
        // dates and separators); other characters of the basic plane come from their block.
        while (from < end && *from < 0x80)
            *to++ = char(*from++);
        if (from == end)
            break;
        const char16_t unit = *from;
        if (!QChar::isSurrogate(unit)) {
            if (!block || (unit >> 8) != blockHigh) {
                block = &blocks.block(cd, unit);
                blockHigh = char16_t(unit >> 8);
            }
            const Block::Bytes& b = block->units[unit & 0xFF];
            if (b.length > 0) {
                to = std::copy(b.bytes, b.bytes + b.length, to);
                ++from;
                continue;
            }
        }
        // A character beyond the basic plane, a lone surrogate, or one the code page cannot
        // hold: iconv converts it or tells why not.
        const qsizetype at = from - text.utf16();
        const qsizetype length = characterLength(text, at);
        iconv(cd, nullptr, nullptr, nullptr, nullptr); // both code pages are stateless: a formality
        char* in = reinterpret_cast<char*>(const_cast<char16_t*>(from));
        size_t inLeft = size_t(length) * 2;
        size_t outLeft = size_t(out.size() - (to - out.constData()));
        const size_t done = iconv(cd, &in, &inLeft, &to, &outLeft);
        if (done == size_t(-1) || inLeft > 0) {
            // EILSEQ: a character the code page cannot hold; EINVAL: a lone surrogate.
            const QByteArray stand =
                substitute ? substitute(text.mid(at, length), at) : QByteArray("?");
            const qsizetype used = to - out.constData();
            const qsizetype more = stand.size() + (text.size() - at) * 4;
            if (out.size() - used < more)
                out.resize(std::max(out.size() * 2, used + more));
            to = std::copy(stand.begin(), stand.end(), out.data() + used);
        }
        from += length;
    }
    const qsizetype used = to - out.constData();
    out.truncate(used);
    return out;
}

QByteArray toCodePage(QStringView text, CodePage codePage, const Substitute& substitute) {
    return CodePageEncoder(codePage).encode(text, substitute);
}

} // namespace text
