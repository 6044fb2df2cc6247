#pragma once

#include <QString>
#include <QStringView>

// Lengths of texts as a reader counts them. A character is what the cursor steps over as one, an
// extended grapheme cluster of Unicode: a letter with its combining marks, an emoji with its
// modifiers or joined parts, a flag, a character beyond the basic plane (two UTF-16 units). A limit
// given in characters counts these, and every limit on a typed, stored or shown text cuts only
// between two of them, so no text ends in half a character (a lone surrogate, which UTF-8 cannot
// hold).
namespace text {

qsizetype characterCount(QStringView text);

// The first `count` characters of `text`; all of it when it has no more.
QString firstCharacters(const QString& text, qsizetype count);

// The longest beginning of `text` that has at most `units` UTF-16 units and ends between two
// characters: for limits of a storage size rather than a number of characters.
QString firstUnits(const QString& text, qsizetype units);

// The position of the boundary between two characters that lies `count` characters before
// `position` (a part of a character before it counts as one), or 0 when fewer lie before it.
qsizetype charactersBefore(QStringView text, qsizetype position, qsizetype count);

} // namespace text
