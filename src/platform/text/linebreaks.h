#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

class QFontMetricsF;

// Where a text shown on several lines goes on to the next line. Chinese writes no spaces between
// words, and the usual line-breaking rules allow a break between any two ideographs, which cuts a
// word such as 关键字 or 订单 in two. Here a line breaks only between words or after punctuation
// and spaces: the words are found by ICU's dictionary word breaker; a single character that it
// leaves between two longer words (a particle, a measure word, or the end of a word missing from
// its dictionary, as in 关键|字) stays with them, a run of single characters (a word it lacks, as
// 字|段) stays whole, and so does a name in quotation marks (“市场活动”).
namespace text {

// The positions (UTF-16 offsets, ascending, between 1 and the text's size - 1) where a new line
// of `paragraph`, a text without line feeds, may begin.
QList<qsizetype> wordBreaks(QStringView paragraph);

// `text` laid out in lines no wider than `width` pixels in `metrics`. Every line feed of the text
// ends a line; otherwise a line ends at the last of the word breaks that fits, and the spaces at a
// break are not shown. Only a word wider than a whole line is broken inside, where the usual rules
// allow, or else between two characters; a character wider than the line stands on a line alone.
QStringList wrapAtWords(const QString& text, const QFontMetricsF& metrics, qreal width);

} // namespace text
