/*
 * Cuts each column caption to the room in its own section and offers the full text as a tooltip.
 * Painting and tooltip share initStyleOptionForIndex, so a tooltip appears just where the painted
 * caption was shortened.
 */
#include "platform/grid/gridheader.h"

#include <QHelpEvent>
#include <QStyleOptionHeaderV2>
#include <QToolTip>

GridHeader::GridHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent) {
    setTextElideMode(Qt::ElideRight);
}

void GridHeader::initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const {
    QHeaderView::initStyleOptionForIndex(option, logicalIndex);
    if (!model())
        return;
    // The caption cut to the room for a label in the column's own section, as QHeaderView
    // reserves it (a margin on either side).
    QStyleOptionHeader section = *option;
    section.rect = QRect(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex),
                         viewport()->height());
    // A label rectangle 92 wide with a margin of 4 leaves 84 for the text.
    const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &section, this).width() -
                     2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    const QString caption = model()->headerData(logicalIndex, orientation()).toString();
    option->text = option->fontMetrics.elidedText(caption, Qt::ElideRight, room);
}

QString GridHeader::cutCaption(int logicalIndex) const {
    // logicalIndexAt gives -1 for a point beyond the last column, which ends here with no tooltip.
    if (!model() || logicalIndex < 0 || logicalIndex >= count() || isSectionHidden(logicalIndex))
        return {};
    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, logicalIndex);
    const QString caption = model()->headerData(logicalIndex, orientation()).toString();
    // elidedText returns a fitting caption unchanged, so a difference means a cut.
    return option.text != caption ? caption : QString();
}

bool GridHeader::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString whole = cutCaption(logicalIndexAt(help->pos()));
        if (whole.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), whole, viewport());
        // Handled here in both cases, so the base class does not go on to show a tooltip of its
        // own.
        return true;
    }
    return QHeaderView::viewportEvent(event);
}
