#pragma once

#include "platform/ui/wordwraplabel.h"

#include <QColor>

// A label that acts as a link: underlined, in its normal colours, in its hover colours while the
// mouse is over it, and raising `clicked` on a left click. With word wrap it breaks between words.
class LinkLabel : public WordWrapLabel {
    Q_OBJECT
public:
    struct Colors {
        QColor text, back; // back invalid: transparent
    };
    // Blue text; red under the mouse.
    static Colors blue() { return {Qt::blue, {}}; }
    static Colors red() { return {Qt::red, {}}; }
    // The system desktop colour: the left panes' titles and the background of the pane link under
    // the mouse.
    static QColor desktopColor() { return {0x3A, 0x6E, 0xA5}; }
    // A left pane's link: button text on the pane's colour; white on the desktop colour under the
    // mouse.
    static Colors paneNormal(const QWidget* pane, const QColor& paneColor) {
        return {pane->palette().color(QPalette::ButtonText), paneColor};
    }
    static Colors paneHover() { return {Qt::white, desktopColor()}; }

    LinkLabel(const QString& objectName, const QString& text, QWidget* parent,
              Colors normal = blue(), Colors hover = red(), bool underline = true);

    void setNormal();
    // The colours under the mouse; the normal ones keep a link unchanged by hovering.
    void setHoverColors(const Colors& hover) { m_hover = hover; }
    const Colors& normalColors() const { return m_normal; }

Q_SIGNALS:
    void clicked();
    void hovered();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void apply(const Colors& c);
    Colors m_normal, m_hover;
};
