#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>

// Conversion of texts into the Chinese code pages that files and digests are made of: GBK
// (code page 936) and GB18030, which holds every character of the text. Qt has no GBK codec, so
// this goes through the C library's iconv.
namespace text {

enum class CodePage { CP936, GB18030 };

// Stands in for one character the code page cannot hold: `character` is one code point (two
// units for a surrogate pair, or a lone surrogate), `position` its index in the text. The
// returned bytes are written in its place.
using Substitute = std::function<QByteArray(QStringView character, qsizetype position)>;

// One open conversion into a code page, for converting many texts in a row.
class CodePageEncoder {
public:
    // Throws std::runtime_error when the C library lacks the conversion.
    explicit CodePageEncoder(CodePage codePage);

    // The text's bytes in the code page. A character the code page cannot hold becomes the
    // bytes that `substitute` gives, or "?" without one.
    QByteArray encode(QStringView text, const Substitute& substitute = {});

private:
    struct Closer {
        void operator()(void* cd) const;
    };
    std::unique_ptr<void, Closer> m_cd;
    CodePage m_codePage;
};

// One text converted on its own; see CodePageEncoder::encode.
QByteArray toCodePage(QStringView text, CodePage codePage, const Substitute& substitute = {});

} // namespace text
