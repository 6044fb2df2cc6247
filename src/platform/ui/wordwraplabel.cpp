/*
 * Breaks plain text into lines itself and hands them to Qt already joined by newlines, for both
 * measuring and drawing. wrapsAtWords() decides at each call whether this applies or QLabel's own
 * code runs. Height and painting both go through textArea() and linesAt(), so the space asked for
 * matches the lines drawn, and linesAt() keeps the last layout for reuse.
 */
#include "platform/ui/wordwraplabel.h"

#include "platform/text/linebreaks.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

WordWrapLabel::WordWrapLabel(const QString& text, QWidget* parent)
    : QLabel(text, parent) {}

bool WordWrapLabel::wrapsAtWords() const {
    const Qt::TextFormat format = textFormat();
    // AutoText counts as plain only when Qt's own guess finds no markup, so text that QLabel would
    // render as rich stays with QLabel.
    const bool plain =
        format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(text()));
    const bool selectable =
        textInteractionFlags() &
        (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard | Qt::TextEditable);
    return wordWrap() && plain && !selectable && pixmap().isNull() && picture().isNull() &&
           !movie();
}

QStringList WordWrapLabel::lines() const {
    if (!wrapsAtWords())
        return text().split(u'\n');
    return linesAt(textArea(contentsRect()).width());
}

QRect WordWrapLabel::textArea(const QRect& contents) const {
    const int m = margin();
    QRect area = contents.adjusted(m, m, -m, -m);
    int indentation = indent();
    // A negative indent means QLabel's automatic one: with an "x" 8 pixels wide and a margin of 1
    // it is 8 / 2 - 1 = 3. A result of zero or less adds no indent.
    if (indentation < 0 && frameWidth() > 0) // QLabel's own indent beside a frame
        indentation = fontMetrics().horizontalAdvance(u'x') / 2 - m;
    if (indentation > 0) {
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        if (align & Qt::AlignLeft)
            area.setLeft(area.left() + indentation);
        if (align & Qt::AlignRight)
            area.setRight(area.right() - indentation);
        if (align & Qt::AlignTop)
            area.setTop(area.top() + indentation);
        if (align & Qt::AlignBottom)
            area.setBottom(area.bottom() - indentation);
    }
    return area;
}

QStringList WordWrapLabel::linesAt(int width) const {
    // Text, font and width are the whole cache key; anything else that comes to influence the line
    // breaks must be compared here too, or stale lines would be drawn.
    if (width != m_laidWidth || font() != m_laidFont || text() != m_laidText) {
        m_lines = text::wrapAtWords(text(), QFontMetricsF(font(), this), width);
        m_laidText = text();
        m_laidFont = font();
        m_laidWidth = width;
    }
    return m_lines;
}

int WordWrapLabel::heightForWidth(int width) const {
    if (!wrapsAtWords())
        return QLabel::heightForWidth(width);
    // The frame, margin and indent around the text are what they are at the label's own size.
    const QRect area = textArea(contentsRect());
    // If the label is now 120 wide with a text area of 108, a requested width of 200 leaves 200 -
    // 12 = 188 for text.
    const int textWidth = width - (this->width() - area.width());
    const int around = height() - area.height();
    // The rectangle is just tall enough not to limit the text. No word-wrap flag is passed, as Qt
    // would otherwise break the finished lines again.
    const QRect drawn = fontMetrics().boundingRect(
        QRect(0, 0, textWidth, 1 << 20), int(alignment()), linesAt(textWidth).join(u'\n'));
    return drawn.height() + around;
}

void WordWrapLabel::paintEvent(QPaintEvent* event) {
    if (!wrapsAtWords()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = textArea(contentsRect());
    QStyleOption option;
    option.initFrom(this);
    const int align = int(QStyle::visualAlignment(layoutDirection(), alignment()));
    style()->drawItemText(&painter, area, align, option.palette, isEnabled(),
                          linesAt(area.width()).join(u'\n'), foregroundRole());
}
