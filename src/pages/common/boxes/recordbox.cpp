/*
 * Holds the work that the record boxes share: creating labels, setting up controls by kind and
 * look, sizing the box, swapping the part row and applying captions. The build template in the
 * header calls addLabel and setUp for each row and then finishLayout. On the way, setUp collects
 * date pickers and history boxes in lists, and eventFilter uses these to decide which events to
 * act on.
 */
#include "pages/common/boxes/recordbox.h"

#include "core/dialogparts.h"
#include "platform/db/variant.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTime>

namespace boxes {

namespace {
// Dynamic property that holds a picker's width as laid out, so that repeated fitting starts from
// that width and not from one already enlarged.
const char* const kDesignWidth = "varnelDesignWidth";
} // namespace

RecordBox::RecordBox(QWidget* parent)
    : QWidget(parent) {}

void RecordBox::place(QWidget* w, const char* name, const Twips& at) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(ui::twips(at.left - Origin.x()), ui::twips(at.top - Origin.y()),
                   ui::twips(at.width), ui::twips(at.height));
}

QLabel* RecordBox::addLabel(const char* name, const char* caption, const char* field,
                            const Twips& at) {
    auto* label = new QLabel(QString::fromUtf8(caption), this);
    place(label, name, at);
    // Labels without a field stay out of the list, so applyCaptions never overwrites a caption
    // that showPartRow has set.
    if (field)
        m_captioned.append({label, QLatin1String(field)});
    return label;
}

void RecordBox::setUp(QWidget* control, const char* name, const char* caption, const Twips& at,
                      RowLook look, QLabel* label) {
    place(control, name, at);
    if (auto* combo = qobject_cast<QComboBox*>(control)) {
        combo->setEditable(true);
        // Without this, pressing Enter in an editable combo box would add the typed text to its
        // list.
        combo->setInsertPolicy(QComboBox::NoInsert);
    } else if (auto* picker = qobject_cast<QDateEdit*>(control)) {
        picker->setCalendarPopup(true);
        picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
        // Relies on place() having run above, since the width is only right after that.
        picker->setProperty(kDesignWidth, picker->width());
        m_pickers.append(picker);
        // The font may still change after construction, so the fitting waits for the Polish and
        // FontChange events.
        picker->installEventFilter(this);
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        check->setText(QString::fromUtf8(caption));
    }
    switch (look) {
    case RowLook::Shown:
        break;
    case RowLook::Hidden:
        control->hide();
        if (label)
            label->hide();
        break;
    case RowLook::Greyed:
        // Read-only outlasts the disabling: if a form enables the box again, its text can be
        // selected but not edited.
        if (auto* edit = qobject_cast<QLineEdit*>(control))
            edit->setReadOnly(true);
        control->setEnabled(false);
        break;
    case RowLook::Disabled:
        control->setEnabled(false);
        break;
    case RowLook::History:
        m_histories.append(control);
        control->installEventFilter(this);
        break;
    }
}

bool RecordBox::eventFilter(QObject* watched, QEvent* event) {
    // The event still goes on to the picker afterwards; only the Delete key below is swallowed by
    // returning true. The cast holds because setUp puts nothing but QDateEdit objects into
    // m_pickers.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::FontChange) &&
        m_pickers.contains(watched))
        fitDatePicker(static_cast<QDateEdit*>(watched));
    if (event->type() == QEvent::KeyPress && m_histories.contains(watched) &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete)
        return true;
    return QWidget::eventFilter(watched, event);
}

void RecordBox::fitDatePicker(QDateEdit* picker) {
    // The places were drawn for a narrower font: a picker grows, never shrinks, until its edit
    // field holds the widest date (two-digit month and day) beside the drop-down button.
    const int design = picker->property(kDesignWidth).toInt();
    QStyleOptionComboBox opt;
    opt.initFrom(picker);
    opt.editable = true;
    opt.frame = true;
    opt.rect = QRect(0, 0, design, picker->height());
    const QRect field = picker->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                        QStyle::SC_ComboBoxEditField, picker);
    const QString widest = QDate(2028, 12, 28).toString(picker->displayFormat());
    // The edit field's own margins and the cursor take 5 pixels beside the text.
    const int needed = design - field.width() + picker->fontMetrics().horizontalAdvance(widest) + 5;
    // For example, with a design width of 100, a field of 80 and a text of 90, needed is 100 - 80
    // + 90 + 5 = 115 and the picker grows; with a text of 70 it is 95 and the width stays 100.
    picker->resize(qMax(design, needed), picker->height());
}

// childrenRect leaves out hidden children, so the size is taken again after showPartRow swaps
// rows. QRect::right() is one less than left plus width, hence the + 1.
void RecordBox::finishLayout() {
    const QRect used = childrenRect();
    setFixedSize(used.right() + 1, used.bottom() + 1);
}

void RecordBox::setPartRow(QLabel* partLabel, QWidget* part, QLabel* addressLabel,
                           QWidget* address) {
    m_partLabel = partLabel;
    m_part = part;
    m_addressLabel = addressLabel;
    m_address = address;
}

void RecordBox::showPartRow(const QString& caption) {
    if (!m_part)
        return;
    m_addressLabel->hide();
    m_address->hide();
    // The geometry is read at the time of the call, so the part row follows an address row that a
    // form has moved.
    m_partLabel->setGeometry(m_addressLabel->geometry());
    m_part->setGeometry(m_address->geometry());
    m_partLabel->setText(caption);
    m_partLabel->show();
    m_part->show();
    finishLayout();
}

void RecordBox::applyCaptions(const std::function<QString(const QString&)>& captionOf) {
    for (const auto& [label, field] : m_captioned)
        setFittedCaption(label, captionOf(field));
}

// A field can occur twice: the task box names tas_date and tas_time for two labels each.
QStringList RecordBox::captionFields() const {
    QStringList fields;
    for (const auto& c : m_captioned)
        fields << c.second;
    return fields;
}

QString currencyText(qint64 units) {
    return Variant::currencyUnits(units).toText();
}

QString probabilityText(int percent) {
    return QString::number(percent) + u'%';
}

} // namespace boxes
