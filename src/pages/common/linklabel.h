#pragma once

#include <QLabel>
#include <QMouseEvent>
#include <functional>

// A label that acts on a click: the pages' blue underlined links and their small icons.
class LinkLabel : public QLabel {
public:
    explicit LinkLabel(QWidget* parent = nullptr)
        : QLabel(parent) {
        setCursor(Qt::PointingHandCursor);
    }

    // Blue and underlined, as the pages' links are drawn.
    void setLinkStyle() {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        setStyleSheet(QStringLiteral("color: #0000FF;"));
    }

    std::function<void()> onClick;

    // What a click does, for tests and keyboard shortcuts alike.
    void click() {
        if (onClick)
            onClick();
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            click();
    }
};
