#include "platform/text/characters.h"

#include "platform/text/breakiterator.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace text {

namespace {

// The boundaries between characters of one text, by ICU's character break iterator, which keeps
// the Unicode rules for extended grapheme clusters current (Qt 6.4's own finder splits a flag
// that follows an emoji). One iterator per thread is opened once and given each text in turn, so
// only one of these may be in use at a time.
class CharacterBreaks {
public:
    explicit CharacterBreaks(QStringView text)
        : m_text(text) {
        BreakIterator& it = iterator();
        if (it && text.size() <= std::numeric_limits<int32_t>::max()) {
            UErrorCode status = U_ZERO_ERROR;
            ubrk_setText(it.get(), text.utf16(), int32_t(text.size()), &status);
            if (U_SUCCESS(status))
                m_breaks = it.get();
        }
    }

    // The first boundary after `position`, or -1 at the end.
    qsizetype following(qsizetype position) const {
        if (m_breaks)
            return done(ubrk_following(m_breaks, int32_t(position)));
        // Without ICU: code points, so that no surrogate pair is split.
        if (position >= m_text.size())
            return -1;
        qsizetype next = position + 1;
        if (next < m_text.size() && m_text[next].isLowSurrogate())
            ++next;
        return next;
    }

    // The last boundary before `position`, or -1 at the start; from inside a character, its start.
    // (ubrk_preceding first moves a position inside a surrogate pair to the pair's start, and so
    // would skip that character.)
    qsizetype preceding(qsizetype position) const {
        if (m_breaks) {
            // Leaves the iterator on `position` or on the boundary after it.
            ubrk_isBoundary(m_breaks, int32_t(position));
            return done(ubrk_previous(m_breaks));
        }
        if (position <= 0)
            return -1;
        qsizetype previous = position - 1;
        if (previous > 0 && m_text[previous].isLowSurrogate())
            --previous;
        return previous;
    }

private:
    static BreakIterator& iterator() {
        thread_local BreakIterator it = [] {
            UErrorCode status = U_ZERO_ERROR;
            BreakIterator opened(ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status));
            return U_SUCCESS(status) ? std::move(opened) : BreakIterator();
        }();
        return it;
    }

    static qsizetype done(int32_t boundary) { return boundary == UBRK_DONE ? -1 : boundary; }

    QStringView m_text;
    UBreakIterator* m_breaks = nullptr;
};

} // namespace

qsizetype characterCount(QStringView text) {
    const CharacterBreaks breaks(text);
    qsizetype count = 0;
    for (qsizetype at = breaks.following(0); at > 0; at = breaks.following(at))
        ++count;
    return count;
}

QString firstCharacters(const QString& text, qsizetype count) {
    if (count <= 0)
        return QString();
    const CharacterBreaks breaks(text);
    qsizetype at = 0;
    for (qsizetype i = 0; i < count; ++i) {
        at = breaks.following(at);
        if (at < 0)
            return text;
    }
    return text.left(at);
}

QString firstUnits(const QString& text, qsizetype units) {
    if (text.size() <= units)
        return text;
    if (units <= 0)
        return QString();
    const CharacterBreaks breaks(text);
    return text.left(std::max<qsizetype>(breaks.preceding(units + 1), 0));
}

qsizetype charactersBefore(QStringView text, qsizetype position, qsizetype count) {
    const CharacterBreaks breaks(text);
    position = std::clamp<qsizetype>(position, 0, text.size());
    for (qsizetype i = 0; i < count; ++i) {
        position = breaks.preceding(position);
        if (position <= 0)
            return 0;
    }
    return position;
}

} // namespace text
