#include "platform/text/linebreaks.h"

#include "platform/text/breakiterator.h"
#include "platform/text/characters.h"

#include <QFontMetricsF>
#include <unicode/ustring.h>
#include <vector>

namespace text {

namespace {

const UChar* units(QStringView text) {
    return reinterpret_cast<const UChar*>(text.utf16());
}

// An ICU break iterator of `type` over `text`, or none when ICU cannot make one (the text then
// offers fewer places to break, never a wrong one).
BreakIterator iterate(UBreakIteratorType type, QStringView text) {
    UErrorCode status = U_ZERO_ERROR;
    BreakIterator it(ubrk_open(type, "zh", units(text), int32_t(text.size()), &status));
    if (U_FAILURE(status))
        return nullptr;
    return it;
}

// The boundaries of `type` inside `text`, without its start and end.
QList<qsizetype> boundaries(UBreakIteratorType type, QStringView text) {
    QList<qsizetype> found;
    if (const BreakIterator it = iterate(type, text)) {
        for (int32_t at = ubrk_following(it.get(), 0); at != UBRK_DONE && at < text.size();
             at = ubrk_next(it.get()))
            found << at;
    }
    return found;
}

// One segment of the dictionary word breaker.
struct Word {
    int32_t start;
    bool ideographic;
    bool oneCharacter; // an ideographic word of one character
};

std::vector<Word> wordsOf(QStringView text) {
    std::vector<Word> words;
    const BreakIterator it = iterate(UBRK_WORD, text);
    if (!it)
        return words;
    int32_t start = ubrk_first(it.get());
    for (int32_t end = ubrk_next(it.get()); end != UBRK_DONE;
         start = end, end = ubrk_next(it.get())) {
        const int32_t status = ubrk_getRuleStatus(it.get());
        const bool ideographic = status >= UBRK_WORD_IDEO && status < UBRK_WORD_IDEO_LIMIT;
        words.push_back({start, ideographic,
                         ideographic && u_countChar32(units(text) + start, end - start) == 1});
    }
    return words;
}

// A name in quotation marks (“市场活动”, 《合同》) is one word: no break inside it.
void keepQuotedNamesWhole(QStringView text, std::vector<bool>& between) {
    static const QString opening = QStringLiteral("“‘《「『"), closing = QStringLiteral("”’》」』");
    qsizetype open = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (opening.contains(text[i])) {
            open = i;
        } else if (open >= 0 && text[i] == closing[opening.indexOf(text[open])]) {
            for (qsizetype at = open + 1; at <= i; ++at)
                between[size_t(at)] = false;
            open = -1;
        }
    }
}

// The line-break opportunities of `paragraph` that are also boundaries of its dictionary words.
// With `keepLoneCharacters`, not those beside a one-character word between two longer ideographic
// words (the dictionary's 关键|字, a particle such as 的): such a character stays with its
// neighbours. A run of one-character words is a word the dictionary lacks (字|段): no break inside
// it either.
QList<qsizetype> breaksBetweenWords(QStringView paragraph, bool keepLoneCharacters) {
    const std::vector<Word> words = wordsOf(paragraph);
    const auto lone = [&](size_t i) {
        return words[i].oneCharacter && !(i > 0 && words[i - 1].oneCharacter) &&
               !(i + 1 < words.size() && words[i + 1].oneCharacter);
    };
    std::vector<bool> between(size_t(paragraph.size()) + 1, false);
    for (size_t i = 1; i < words.size(); ++i) {
        const Word& before = words[i - 1];
        const Word& after = words[i];
        bool keep = before.oneCharacter && after.oneCharacter;
        if (keepLoneCharacters && before.ideographic && after.ideographic)
            keep = keep || lone(i - 1) || lone(i);
        between[size_t(after.start)] = !keep;
    }
    if (keepLoneCharacters)
        keepQuotedNamesWhole(paragraph, between);
    QList<qsizetype> breaks;
    for (qsizetype at : boundaries(UBRK_LINE, paragraph)) {
        if (between[size_t(at)])
            breaks << at;
    }
    return breaks;
}

// The part of a line that is shown: spaces at its end are not.
QStringView shown(QStringView line) {
    while (!line.isEmpty() && line.back().isSpace())
        line.chop(1);
    return line;
}

void wrapParagraph(QStringView text, const QFontMetricsF& metrics, qreal width,
                   QStringList& lines) {
    const auto fits = [&](qsizetype from, qsizetype to) {
        return metrics.horizontalAdvance(shown(text.mid(from, to - from)).toString()) <= width;
    };
    // The last of `breaks` after `start` at which the line still fits, or 0 for none.
    const auto lastFitting = [&](const QList<qsizetype>& breaks, qsizetype start) {
        qsizetype last = 0;
        for (qsizetype at : breaks) {
            if (at <= start)
                continue;
            if (!fits(start, at))
                break;
            last = at;
        }
        return last;
    };
    // The end of the whole characters after `start` that fit, one at least.
    const auto lastFittingCharacter = [&](qsizetype start) {
        const QString rest = text.mid(start).toString();
        qsizetype end = start + firstCharacters(rest, 1).size();
        for (qsizetype count = 2;; ++count) {
            const qsizetype next = start + firstCharacters(rest, count).size();
            if (next == end || !fits(start, next))
                return end;
            end = next;
        }
    };
    const QList<qsizetype> words = wordBreaks(text);
    qsizetype start = 0;
    while (!fits(start, text.size())) {
        qsizetype end = lastFitting(words, start);
        // A word wider than the line: at a boundary of the dictionary's words, at another place
        // the usual rules allow, or else between two characters.
        if (end == 0)
            end = lastFitting(breaksBetweenWords(text, false), start);
        if (end == 0)
            end = lastFitting(boundaries(UBRK_LINE, text), start);
        if (end == 0)
            end = lastFittingCharacter(start);
        lines << shown(text.mid(start, end - start)).toString();
        start = end;
        if (start == text.size())
            return;
    }
    lines << shown(text.mid(start)).toString();
}

} // namespace

QList<qsizetype> wordBreaks(QStringView paragraph) {
    return breaksBetweenWords(paragraph, true);
}

QStringList wrapAtWords(const QString& text, const QFontMetricsF& metrics, qreal width) {
    QStringList lines;
    for (QStringView paragraph : QStringView(text).split(u'\n'))
        wrapParagraph(paragraph, metrics, width, lines);
    return lines;
}

} // namespace text
