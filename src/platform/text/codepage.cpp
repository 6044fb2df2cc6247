#include "platform/text/codepage.h"

#include <QSysInfo>
#include <algorithm>
#include <cerrno>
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
}

QByteArray CodePageEncoder::encode(QStringView text, const Substitute& substitute) {
    auto cd = static_cast<iconv_t>(m_cd.get());
    iconv(cd, nullptr, nullptr, nullptr, nullptr); // both code pages are stateless: a formality

    // Four bytes per unit hold every GB18030 character; substitutes may ask for more.
    QByteArray out(text.size() * 4 + 16, Qt::Uninitialized);
    qsizetype used = 0;
    auto reserve = [&](qsizetype more) {
        if (out.size() - used < more)
            out.resize(std::max(out.size() * 2, used + more));
    };

    const char* const begin = reinterpret_cast<const char*>(text.utf16());
    qsizetype at = 0;
    while (at < text.size()) {
        // ASCII is the same single byte in both code pages: copied, not converted (most of an
        // export's text is digits, dates and separators).
        char* const bytes = out.data();
        for (; at < text.size() && text[at].unicode() < 0x80; ++at)
            bytes[used++] = char(text[at].unicode());
        qsizetype end = at;
        while (end < text.size() && text[end].unicode() >= 0x80)
            ++end;
        char* in = const_cast<char*>(begin) + at * 2;
        size_t inLeft = size_t(end - at) * 2;
        while (inLeft > 0) {
            char* outPtr = out.data() + used;
            size_t outLeft = size_t(out.size() - used);
            const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
            const int error = errno;
            used = outPtr - out.data();
            if (done != size_t(-1))
                continue; // all converted: inLeft is 0
            if (error == E2BIG) {
                reserve(out.size());
                continue;
            }
            // EILSEQ: a character the code page cannot hold; EINVAL: a lone surrogate at the
            // end of the run.
            const qsizetype position = (in - begin) / 2;
            const qsizetype length = std::min(characterLength(text, position), end - position);
            const QByteArray stand =
                substitute ? substitute(text.mid(position, length), position) : QByteArray("?");
            reserve(stand.size());
            std::copy(stand.begin(), stand.end(), out.data() + used);
            used += stand.size();
            in += length * 2;
            inLeft -= size_t(length) * 2;
        }
        at = end;
        reserve(text.size() - at + 16); // the ASCII that may follow, a byte a unit
    }
    out.truncate(used);
    return out;
}

QByteArray toCodePage(QStringView text, CodePage codePage, const Substitute& substitute) {
    return CodePageEncoder(codePage).encode(text, substitute);
}

} // namespace text
