#include "core/statuspanels.h"

#include <QEvent>
#include <QLabel>
#include <QStyle>
#include <algorithm>

namespace {

QLabel* makePanel(QWidget* parent, const QString& name, int widthPx) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(2, 0, 2, 0);
    if (widthPx > 0)
        label->setFixedWidth(widthPx);
    return label;
}

} // namespace

StatusPanels::StatusPanels(const int (&widthsPx)[3], QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("panels"));
    for (int i = 0; i < 4; ++i)
        m_panels[i] =
            makePanel(this, QStringLiteral("panel%1").arg(i + 1), i < 3 ? widthsPx[i] : 0);
    m_panels[2]->hide();
    // The last panel takes what the others leave: the row asks for no more than the first two.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    place();
}

QLabel* StatusPanels::panel(int index) const {
    return index >= 1 && index <= 4 ? m_panels[index - 1] : nullptr;
}

void StatusPanels::setPictureShown(bool shown) {
    if (m_panels[2]->isHidden() != shown)
        return;
    m_panels[2]->setVisible(shown);
    place();
}

int StatusPanels::spacing() const {
    return style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, this);
}

QSize StatusPanels::sizeHint() const {
    return minimumSizeHint();
}

QSize StatusPanels::minimumSizeHint() const {
    // The same whether the picture shows or not, so that the bar and the window keep their size.
    const int width = m_panels[0]->minimumWidth() + spacing() + m_panels[1]->minimumWidth();
    return {width, m_panels[0]->sizeHint().height()};
}

bool StatusPanels::event(QEvent* event) {
    // A panel shown, hidden or given another maximum width asks its parent to place it again.
    if (event->type() == QEvent::LayoutRequest)
        place();
    return QWidget::event(event);
}

void StatusPanels::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void StatusPanels::place() {
    int x = 0;
    for (QLabel* panel : m_panels) {
        if (panel->isHidden())
            continue;
        const int width = panel == m_panels[3]
                              ? std::clamp(this->width() - x, 0, panel->maximumWidth())
                              : panel->minimumWidth();
        panel->setGeometry(x, 0, width, height());
        x += width + spacing();
    }
}
