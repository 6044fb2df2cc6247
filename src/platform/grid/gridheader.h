#pragma once

#include <QHeaderView>

// A list grid's column header. A caption wider than its column keeps its start and ends in "…",
// and shows whole in the column's tooltip, as a cut form caption does. QHeaderView cuts a caption
// only to the width of the whole header, so that a caption wider than its column showed centred
// and lost both its ends, with no sign of the cut.
class GridHeader : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent = nullptr);

    // The whole caption of the column `logicalIndex` when it is cut at the column's width, else
    // nothing.
    QString cutCaption(int logicalIndex) const;

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override;
    bool viewportEvent(QEvent* event) override;
};
