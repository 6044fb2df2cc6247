/*
 * Builds and adjusts widgets for dialogs whose layouts are given in twips. Placement and look come
 * first: a window or page gets its size, palette and font, and addLabel creates labels through
 * placeTwips. The text helpers then measure with the font the widget has at that moment, so they
 * belong after the font, the geometry and the neighbouring controls are set. Nothing is stored
 * between calls, apart from the click filter that openOnClick leaves on a widget, which lives as
 * long as that widget.
 */
#include "core/dialogparts.h"

#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"
#include "platform/ui/wordwraplabel.h"

#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScreen>
#include <algorithm>

using ui::twips;

void placeTwips(QWidget* widget, int left, int top, int width, int height) {
    widget->setGeometry(twips(left), twips(top), twips(width), twips(height));
}

void showTextStarts(QWidget* root) {
    for (QLineEdit* edit : root->findChildren<QLineEdit*>())
        edit->setCursorPosition(0);
}

QFont pageFont(bool bold) {
    QFont song(QStringLiteral("宋体"));
    song.setPointSizeF(9.75);
    song.setBold(bold);
    return song;
}

// The palette is copied, changed in one role and set back, so the page's other colours stay.
// Without auto-fill a child widget would let its parent's background show through. Controls on the
// page inherit the font unless they set their own.
void setPageLook(QWidget* page, const QColor& background) {
    QPalette pal = page->palette();
    pal.setColor(QPalette::Window, background);
    page->setPalette(pal);
    page->setAutoFillBackground(true);
    page->setFont(pageFont());
}

void setUpFixedDialog(QDialog* dialog, const QString& objectName, const QString& caption, int width,
                      int height) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setFixedSize(twips(width), twips(height));
    QPalette pal = dialog->palette();
    pal.setColor(QPalette::Window, Qt::white);
    dialog->setPalette(pal);
    dialog->setAutoFillBackground(true);
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);
    dialog->setFont(song);
    // Subtracting the dialog's own centre turns the screen's centre into a top-left corner. On an
    // available area of 1920 by 1040 at the origin the centre is (959, 519); a 600 by 400 dialog
    // has its centre at (299, 199) and moves to (660, 320). The size must be fixed before this
    // step.
    if (QScreen* screen = dialog->screen())
        dialog->move(screen->availableGeometry().center() - dialog->rect().center());
}

QLabel* addLabel(QWidget* parent, const QString& objectName, const QString& text, int left, int top,
                 int width, int height) {
    auto* label = new WordWrapLabel(text, parent);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    placeTwips(label, left, top, width, height);
    return label;
}

int inkExtent(const QFontMetrics& metrics, const QString& text) {
    // A full-width colon's right half is blank: what counts is where the strokes end.
    return text.isEmpty() ? 0 : metrics.boundingRect(text).right() + 1;
}

void growToText(QLabel* label) {
    if (label->wordWrap()) {
        label->resize(label->width(),
                      std::max(label->height(), label->heightForWidth(label->width())));
    } else {
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
    }
}

void growToHint(QWidget* widget) {
    widget->resize(std::max(widget->width(), widget->sizeHint().width()), widget->height());
}

namespace {
// The label's width, up to a pixel before a shown sibling that stands in its rectangle.
int roomOf(const QLabel* label) {
    // The room starts as the full width and shrinks to the nearest obstacle. A label at left 10,
    // 100 wide, with an icon at left 80 gets min(100, 80 - 10 - 1) = 69. Siblings that start at or
    // before the label's left edge do not count. isHidden() tells only of an explicit hide, so
    // this also works before the window is on screen.
    int room = label->width();
    if (const QWidget* parent = label->parentWidget()) {
        const QRect area = label->geometry();
        for (const QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const QRect at = other->geometry();
            if (other != label && !other->isHidden() && at.left() > area.left() &&
                at.intersects(area))
                room = std::min(room, at.left() - area.left() - 1);
        }
    }
    return room;
}
} // namespace

void setFittedCaption(QLabel* label, const QString& name) {
    const QString colon = QStringLiteral("：");
    const QString caption = name + colon;
    const int room = roomOf(label);
    const QFontMetrics metrics = label->fontMetrics();
    if (inkExtent(metrics, caption) <= room) {
        label->setText(caption);
        // A label can be captioned again, so a tooltip left by an earlier, cut name is cleared.
        label->setToolTip(QString());
        return;
    }
    // The colon's strokes stand at the start of its advance: the cut name ends where they begin.
    const int nameRoom = std::max(0, room - inkExtent(metrics, colon));
    label->setText(metrics.elidedText(name, Qt::ElideRight, nameRoom) + colon);
    label->setToolTip(caption);
}

void captionOnBorder(QGroupBox* frame) {
    // The border runs through the middle of the caption's line; the caption, on the frame's own
    // background, breaks it.
    frame->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); "
                                        "margin-top: %1px; } "
                                        "QGroupBox::title { subcontrol-origin: margin; "
                                        "subcontrol-position: top left; left: 8px; "
                                        "padding: 0px 1px; background: %2; }")
                             .arg(frame->fontMetrics().height() / 2)
                             .arg(frame->palette().color(frame->backgroundRole()).name()));
}

namespace {
// Event filter that belongs to the widget it watches: the widget is its QObject parent and deletes
// it. The constructor accepts only a QWidget, which is what makes the cast of parent() in
// eventFilter valid.
class ClickOpener final : public QObject {
public:
    ClickOpener(QWidget* widget, const QUrl& url)
        : QObject(widget)
        , m_url(url) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            ui::OpenAddress(m_url, static_cast<QWidget*>(parent())->window());
        // The release is passed on, so the widget still handles its own clicks.
        return QObject::eventFilter(watched, event);
    }

private:
    QUrl m_url;
};
} // namespace

void openOnClick(QWidget* widget, const QUrl& url) {
    widget->setCursor(Qt::PointingHandCursor);
    // Each call adds a further filter, and each filter opens its address, so one call per widget
    // is the rule.
    widget->installEventFilter(new ClickOpener(widget, url));
}
