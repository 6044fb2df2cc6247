/*
 * Keeps a read-only text box and a checkable list in step in both directions: text set into the
 * box ticks the list, and a tick made by the user rewrites the text. Two flags keep one direction
 * from setting off the other: bTagClkFlag must be 1 for a changed tick to rebuild the text, and
 * m_buildingText holds back the ticking while that text is written. The box's mouse, focus and key
 * events arrive through the event filter, which opens, works or closes the list. A tag that is no
 * option of the list stays in the text until a tick rebuilds it.
 */
#include "pages/common/tagpicker.h"

#include "core/errorreport.h"
#include "core/guarded.h"
#include "core/picklists.h"
#include "platform/db/comerror.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScopedValueRollback>
#include <utility>

namespace {

// One editor shared by all pickers, created on first use and empty until SetOptionEditor fills it.
OptionEditor& optionEditor() {
    static OptionEditor editor;
    return editor;
}

} // namespace

void SetOptionEditor(OptionEditor editor) {
    optionEditor() = std::move(editor);
}

// The commas put around both sides make only whole tags match: with the text "VIP2,New" the option
// "VIP2" is ticked, but "VIP" is not, since ",VIP," does not occur in ",VIP2,New,".
QList<bool> TagTicks(const QStringList& items, const QString& tagText) {
    const QString text = u',' + tagText + u',';
    QList<bool> ticks;
    for (const QString& item : items)
        ticks << text.contains(u',' + item.trimmed() + u',', Qt::CaseSensitive);
    return ticks;
}

// Options go in as written, blanks included, while TagTicks compares them trimmed. If the two
// lists differ in length, the surplus is ignored.
QString TagText(const QStringList& items, const QList<bool>& ticks) {
    QStringList ticked;
    for (int i = 0; i < items.size() && i < ticks.size(); ++i) {
        if (ticks[i])
            ticked << items[i];
    }
    return ticked.join(u',');
}

// With 3 rows, Down from 2 gives 0 and Up from 0 gives 2; from -1, Down gives 0 and Up gives 2. An
// empty list gives -1, no row.
int NextTagRow(int current, int count, bool up) {
    if (count <= 0)
        return -1;
    if (up)
        return current <= 0 ? count - 1 : current - 1;
    return current < 0 || current >= count - 1 ? 0 : current + 1;
}

TagPicker::TagPicker(QLineEdit* box, QListWidget* list, QWidget* editorIcon, QString object,
                     QString name, QString errorPrefix, std::function<bool()> noRecord,
                     std::function<QString()> heading, QObject* parent)
    : QObject(parent)
    , m_box(box)
    , m_list(list)
    , m_icon(editorIcon)
    , m_object(std::move(object))
    , m_name(std::move(name))
    , m_errorPrefix(std::move(errorPrefix))
    , m_noRecord(std::move(noRecord))
    , m_heading(std::move(heading)) {
    // The tags change only through the list.
    m_box->setReadOnly(true);
    // The filter sees the keys before the box does, so they can work the list although the box is
    // read-only.
    m_box->installEventFilter(this);
    // The list never takes the focus, so a click into it leaves the box focused and the list open.
    m_list->setFocusPolicy(Qt::NoFocus);
    // Mouse presses on the rows go to the viewport, not to the list widget itself.
    m_list->viewport()->installEventFilter(this);
    m_list->hide();
    if (m_icon)
        m_icon->installEventFilter(this);
    // itemChanged also comes for ticks set by code, so listClicked has to check bTagClkFlag.
    QObject::connect(m_list, &QListWidget::itemChanged, this, [this] { listClicked(); });
    // Whoever sets the box's text, a record shown or the list itself, the ticks follow it.
    QObject::connect(m_box, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_buildingText)
            tick(text);
    });
}

void TagPicker::reportIn(const QString& procedure, const std::function<void()>& work) {
    Guarded(m_errorPrefix + QStringLiteral("Err_") + procedure, work);
}

// Index i is row i; tick and listClicked rely on this to match ticks to rows.
QStringList TagPicker::items() const {
    QStringList texts;
    for (int i = 0; i < m_list->count(); ++i)
        texts << m_list->item(i)->text();
    return texts;
}

void TagPicker::fillList() {
    // Unticked new items must not rebuild the box's text.
    const int clickFlag = std::exchange(bTagClkFlag, 0);
    InitSelectListbox(m_list, m_object, m_name);
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item without a check state shows no check box, so it is given one; a state already
        // present is kept.
        if (item->data(Qt::CheckStateRole).isNull())
            item->setCheckState(Qt::Unchecked);
    }
    bTagClkFlag = clickFlag;
}

// The list is filled before the ticking, which works on the rows present. Lst_Tag_Init then leaves
// the flag at 1, so the user's next tick counts.
void TagPicker::open() {
    bTagClkFlag = 0;
    fillList();
    Lst_Tag_Init(m_box->text());
    m_list->show();
    m_list->raise();
}

void TagPicker::Lst_Tag_Init(const QString& tagText) {
    reportIn(QStringLiteral("Lst_Tag_Init"), [&] {
        // Ticked explicitly because setText emits textChanged only for a different text: open()
        // passes the box's own text, and no signal would come.
        tick(tagText);
        m_box->setText(tagText);
        bTagClkFlag = 1;
    });
}

void TagPicker::tick(const QString& tagText) {
    // Ticks set here rebuild no text.
    const int clickFlag = std::exchange(bTagClkFlag, 0);
    const QList<bool> ticks = TagTicks(items(), tagText);
    for (int i = 0; i < ticks.size(); ++i)
        m_list->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    bTagClkFlag = clickFlag;
}

// While the list is hidden, a key other than Escape only shows it, ticked from the text; toggling
// and moving need it visible.
void TagPicker::keyDown(int key) {
    if (key == Qt::Key_Escape) {
        hideList();
        return;
    }
    reportIn(QStringLiteral("txt_tag_KeyDown"), [&] {
        if (m_list->isVisibleTo(m_list->parentWidget()) && m_list->count() > 0) {
            const int row = m_list->currentRow();
            switch (key) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                // Set before the tick changes, because listClicked runs inside setCheckState and
                // reads it there.
                bTagClkFlag = 1;
                if (QListWidgetItem* item = row >= 0 ? m_list->item(row) : nullptr)
                    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
                break;
            case Qt::Key_Up:
            case Qt::Key_Down:
                bTagClkFlag = 0;
                m_list->setCurrentRow(NextTagRow(row, m_list->count(), key == Qt::Key_Up));
                break;
            default:
                break;
            }
        }
        // By now the text already holds a toggle made above, so ticking from it again does not
        // undo the key press.
        Lst_Tag_Init(m_box->text());
        m_list->show();
        m_list->raise();
        bTagClkFlag = 1;
    });
}

// Rebuilds the whole text from all ticks, not just from the changed one.
void TagPicker::listClicked() {
    if (bTagClkFlag != 1)
        return;
    reportIn(QStringLiteral("lst_tag_Click"), [&] {
        QList<bool> ticks;
        for (int i = 0; i < m_list->count(); ++i)
            ticks << (m_list->item(i)->checkState() == Qt::Checked);
        // The text is built from these ticks: it does not tick them again, which would untick an
        // option written with blanks around it.
        const QScopedValueRollback building(m_buildingText, true);
        m_box->setText(TagText(items(), ticks));
    });
}

void TagPicker::editOptions() {
    reportIn(QStringLiteral("Img_tag_Click"), [&] {
        // The heading is asked for at the click, so it can follow the record shown at that moment.
        if (const OptionEditor& editor = optionEditor())
            editor(m_box->window(), m_object, m_name, m_heading ? m_heading() : QString());
        fillList();
    });
}

void TagPicker::hideList() {
    m_list->hide();
}

bool TagPicker::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_box) {
        switch (type) {
        case QEvent::MouseButtonPress:
            open();
            break;
        case QEvent::FocusIn:
            if (m_noRecord && m_noRecord())
                open();
            break;
        case QEvent::FocusOut:
            // A press in the list spares it one loss of focus; the flag is then cleared, so the
            // next loss closes the list.
            if (bTagMouseFlag != 1)
                hideList();
            bTagMouseFlag = 0;
            break;
        case QEvent::Hide:
            // The box's form hidden (another page shown), not the window minimized.
            if (!event->spontaneous())
                hideList();
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
                return false; // the focus moves on
            // Every other key ends here, so Enter ticks a row without also reaching the box or its
            // form.
            keyDown(key);
            return true;
        }
        default:
            break;
        }
        return false;
    }
    if (watched == m_list->viewport() && type == QEvent::MouseButtonPress)
        bTagMouseFlag = 1;
    else if (watched == m_icon && type == QEvent::MouseButtonRelease)
        editOptions();
    return false;
}
