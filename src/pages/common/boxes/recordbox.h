#pragma once

#include <QList>
#include <QPair>
#include <QRect>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QTextEdit;

namespace boxes {

// The group of controls that a related-records tab shows for one record beside its grid. Each
// box is one widget that the related forms embed; the record class of the kind fills it. The
// controls carry their usual names and are reachable as typed members, so a form can move, hide
// or resize one of them. Places are given in twips as on the tab and drawn relative to the box,
// whose own origin sits at (Origin.x, Origin.y) of the tab.
class RecordBox : public QWidget {
    Q_OBJECT
public:
    static constexpr QPoint Origin{2520, 900};

    // Sets the caption of every label that names a caption field to captionOf(field) followed by
    // the full-width colon, as the forms do from their list-column settings.
    void applyCaptions(const std::function<QString(const QString& field)>& captionOf);
    // The caption fields of the box's labels, in the box's order.
    QStringList captionFields() const;

    // The member id of the record shown (0 for none): what the forms read as g_AccID, g_OppID ...
    qint32 shownId() const { return m_shownId; }

protected:
    explicit RecordBox(QWidget* parent);

    // A label of the standard size (975 x 255) unless given; `field` empty for a fixed caption.
    QLabel* addLabel(const char* name, const QString& caption, const QString& field, int left,
                     int top, int width = 975, int height = 255);
    template <typename W> W* add(const char* name, int left, int top, int width, int height) {
        auto* w = new W(this);
        place(w, name, left, top, width, height);
        return w;
    }
    // Combo boxes accept any text, also one that is not in their list.
    QComboBox* addCombo(const char* name, int left, int top, int width, int height = 315);
    // The box of the record's schedule history: the Delete key, with any modifier, is discarded
    // there, so it never removes what the record class wrote; other keys act as usual.
    QTextEdit* addHistoryBox(const char* name, int left, int top, int width, int height);
    // Date pickers show the date alone, with a calendar to pick from.
    QDateEdit* addDatePicker(const char* name, int left, int top, int width, int height);
    // Fixes the box's size to hold all its controls.
    void finishLayout();

    qint32 m_shownId = 0;

private:
    void place(QWidget* w, const char* name, int left, int top, int width, int height);
    QList<QPair<QLabel*, QString>> m_captioned;
};

// Texts that the boxes show.
QString currencyText(qint64 units);      // 12.5, 0: no trailing zeros
QString TaskTimeText(const QTime& time); // 9:5, 14:30: hour and minute without leading zero
QString probabilityText(int percent);    // 50%

} // namespace boxes
