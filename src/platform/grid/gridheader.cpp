#include "platform/grid/gridheader.h"

#include <QHelpEvent>
#include <QStyleOptionHeaderV2>
#include <QToolTip>

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setTextElideMode(Qt::ElideRight);
}

QString GridHeader::cutCaption(int logicalIndex) const {
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return {};
    const QString caption = model()->headerData(logicalIndex, orientation()).toString();
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    option.rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                        viewport()->height());
    // The room the style draws the caption in, as it finds it when it cuts the caption.
    const QRect room = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
    const bool cut =
        option.text != caption ||
        option.fontMetrics.elidedText(caption, Qt::ElideRight, room.width()) != caption;
    return cut ? caption : QString();
}

bool GridHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString whole = cutCaption(logicalIndexAt(help->pos()));
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport());
        return true;
    }
    return QHeaderView::viewportEvent(event);
}
