/*
 * Switches a label's palette between two colour sets as the mouse enters and leaves, and turns a
 * left-button release over it into a signal.
 */
#include "pages/common/linklabel.h"

#include <QMouseEvent>

LinkLabel::LinkLabel(const QString& objectName, const QString& text, QWidget* parent, Colors normal,
                     Colors hover, bool underline)
    : WordWrapLabel(text, parent)
    , m_normal(normal)
    , m_hover(hover) {
    setObjectName(objectName);
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(underline);
    setFont(f);
    apply(m_normal);
}

void LinkLabel::setNormal() {
    apply(m_normal);
}

void LinkLabel::apply(const Colors& c) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c.text);
    if (c.back.isValid())
        pal.setColor(QPalette::Window, c.back);
    setPalette(pal);
    // The palette may still hold the hover background, so filling must stop when the new set has
    // none.
    setAutoFillBackground(c.back.isValid());
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    apply(m_hover);
    Q_EMIT hovered();
}

void LinkLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    apply(m_normal);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // The pressed label still gets the release after a drag outside, so leaving it before letting
    // go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}
