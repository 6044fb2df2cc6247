#include "pages/common/boxes/recordbox.h"

#include "platform/db/variant.h"
#include "platform/ui/seams.h"

#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QTextEdit>
#include <QTime>

namespace boxes {

namespace {

class HistoryBox : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Delete) {
            event->accept();
            return;
        }
        QTextEdit::keyPressEvent(event);
    }
};

} // namespace

RecordBox::RecordBox(QWidget* parent)
    : QWidget(parent) {}

void RecordBox::place(QWidget* w, const char* name, int left, int top, int width, int height) {
    w->setObjectName(QLatin1String(name));
    w->setGeometry(ui::twips(left - Origin.x()), ui::twips(top - Origin.y()), ui::twips(width),
                   ui::twips(height));
}

QLabel* RecordBox::addLabel(const char* name, const QString& caption, const QString& field,
                            int left, int top, int width, int height) {
    auto* label = add<QLabel>(name, left, top, width, height);
    label->setText(caption);
    if (!field.isEmpty())
        m_captioned.append({label, field});
    return label;
}

QComboBox* RecordBox::addCombo(const char* name, int left, int top, int width, int height) {
    auto* combo = add<QComboBox>(name, left, top, width, height);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    return combo;
}

QTextEdit* RecordBox::addHistoryBox(const char* name, int left, int top, int width, int height) {
    return add<HistoryBox>(name, left, top, width, height);
}

QDateEdit* RecordBox::addDatePicker(const char* name, int left, int top, int width, int height) {
    auto* picker = add<QDateEdit>(name, left, top, width, height);
    picker->setCalendarPopup(true);
    picker->setDisplayFormat(QStringLiteral("yyyy-M-d"));
    return picker;
}

void RecordBox::finishLayout() {
    const QRect used = childrenRect();
    setFixedSize(used.right() + 1, used.bottom() + 1);
}

void RecordBox::applyCaptions(const std::function<QString(const QString&)>& captionOf) {
    for (const auto& [label, field] : m_captioned)
        label->setText(captionOf(field) + QStringLiteral("："));
}

QStringList RecordBox::captionFields() const {
    QStringList fields;
    for (const auto& c : m_captioned)
        fields << c.second;
    return fields;
}

QString currencyText(qint64 units) {
    return Variant::currencyUnits(units).toText();
}

QString TaskTimeText(const QTime& time) {
    return QStringLiteral("%1:%2").arg(time.hour()).arg(time.minute());
}

QString probabilityText(int percent) {
    return QString::number(percent) + u'%';
}

} // namespace boxes
