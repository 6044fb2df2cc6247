#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QRect>
#include <QTextEdit>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <variant>

namespace boxes {

// A place on the tab in twips; a label's size is the standard 975 x 255 unless given.
struct Twips {
    int left = 0;
    int top = 0;
    int width = 975;
    int height = 255;
};

// How a row's controls show: a hidden row is for the forms to reveal, a greyed box is read-only
// and disabled, a disabled box only disabled. A history box shows the record's schedule history:
// the Delete key, with any modifier, is discarded there, so it never removes what the record
// class wrote; other keys act as usual.
enum class RowLook { Shown, Hidden, Greyed, Disabled, History };

// One row of a record box's layout: a control of the box, with the label before it where it has
// one. The member pointers say which typed member of the box holds each control, and the
// control's type says what kind of box it is. A label's caption is fixed unless `field` names the
// list column whose caption it takes; a check box shows `caption` as its text.
template <typename Box> struct BoxRow {
    using Control = std::variant<QLineEdit * Box::*, QComboBox * Box::*, QDateEdit * Box::*,
                                 QTextEdit * Box::*, QCheckBox * Box::*>;
    QLabel* Box::*label;
    const char* labelName;
    const char* caption;
    const char* field;
    Twips labelAt;
    Control control;
    const char* name;
    Twips at;
    RowLook look = RowLook::Shown;
};

// A row's typed member of the box `B` (the layout's alias for its box class) and its object
// name; a row without a label names neither.
#define BOX_MEMBER(member) &B::member, #member
#define BOX_NO_LABEL nullptr, nullptr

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
    // the full-width colon, as the forms do from their list-column settings; one longer than its
    // label is cut as the detail forms cut theirs (setFittedCaption).
    void applyCaptions(const std::function<QString(const QString& field)>& captionOf);
    // The caption fields of the box's labels, in the box's order.
    QStringList captionFields() const;

    // The member id of the record shown (0 for none): what the forms read as g_AccID, g_OppID ...
    qint32 shownId() const { return m_shownId; }

    // Shows the row of the record's part (its role in, or its relation to, the form's current
    // record) with the label `caption`, in the place of the row of the account's address, which
    // is hidden. A box without a part row ignores it.
    void showPartRow(const QString& caption);

protected:
    explicit RecordBox(QWidget* parent);

    // Makes the controls of `rows` in their order (which is the tab order), sets the box's
    // typed members to them and fixes the box's size to hold them all.
    template <typename Box> void build(Box& box, std::initializer_list<BoxRow<Box>> rows) {
        for (const BoxRow<Box>& row : rows) {
            QLabel* label = nullptr;
            if (row.label)
                box.*row.label = label =
                    addLabel(row.labelName, row.caption, row.field, row.labelAt);
            QWidget* control = std::visit(
                [&](auto member) -> QWidget* {
                    using W = std::remove_pointer_t<std::remove_reference_t<decltype(box.*member)>>;
                    auto* w = new W(this);
                    box.*member = w;
                    return w;
                },
                row.control);
            setUp(control, row.name, row.caption, row.at, row.look, label);
        }
        finishLayout();
    }

    // The box's part row, hidden until a form shows it, and the address row whose place it takes.
    void setPartRow(QLabel* partLabel, QWidget* part, QLabel* addressLabel, QWidget* address);

    qint32 m_shownId = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* addLabel(const char* name, const char* caption, const char* field, const Twips& at);
    // Names and places a new control and gives it the look of its kind and row: combo boxes
    // accept any text, also one not in their list; date pickers show the date alone, with a
    // calendar to pick from.
    void setUp(QWidget* control, const char* name, const char* caption, const Twips& at,
               RowLook look, QLabel* label);
    void place(QWidget* w, const char* name, const Twips& at);
    // Widens a date picker where its place is too narrow for a whole date in its font.
    void fitDatePicker(QDateEdit* picker);
    void finishLayout();
    QList<QPair<QLabel*, QString>> m_captioned;
    QList<QObject*> m_histories;
    QList<QObject*> m_pickers;
    QLabel* m_partLabel = nullptr;
    QWidget* m_part = nullptr;
    QLabel* m_addressLabel = nullptr;
    QWidget* m_address = nullptr;
};

// Texts that the boxes show.
QString currencyText(qint64 units);   // 12.5, 0: no trailing zeros
QString probabilityText(int percent); // 50%

} // namespace boxes
