#pragma once

#include <QWidget>

class QLabel;

// The status bar's four panels side by side (team, contact, progress picture, version), placed
// by this row itself rather than by a layout. The picture panel shows and hides at every long
// operation, a few times a second while one runs: placed here, that moves the panels after it
// and repaints the row, where a layout would lay the status bar and then the whole window out
// again. The row asks the bar for the width of the first two panels; the picture panel and the
// last one take what is left, the last one up to its maximum width.
class StatusPanels final : public QWidget {
public:
    // `widthsPx`: the fixed widths of the first three panels.
    StatusPanels(const int (&widthsPx)[3], QWidget* parent);

    // Panel 1 to 4.
    QLabel* panel(int index) const;
    // Shows or hides the picture panel and moves the last panel to its place at once.
    void setPictureShown(bool shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    int spacing() const;

    QLabel* m_panels[4] = {};
};
