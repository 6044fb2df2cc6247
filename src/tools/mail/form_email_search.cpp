// The group mail page's live search: contacts of the whole team by last name, e-mail address or
// account name, picked into the recipient list.
#include "tools/mail/form_email.h"

#include "core/dialogparts.h"
#include "core/guarded.h"
#include "platform/ui/seams.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

// Columns of the pick list.
enum PickColumn { PickName, PickEmail, PickAccount, PickId, PickColumnCount };

// Characters the search box does not take.
const QString kDropped = QStringLiteral("[]'");

bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

// Builds the box and its hidden list and routes their focus and key events through eventFilter.
// The text handler ends in SearchChanged, which uses lv_search, so the box must not get a text
// before the list exists.
void form_email::buildSearch() {
    txt_search = new QLineEdit(this);
    txt_search->setObjectName(QStringLiteral("txt_search"));
    placeTwips(txt_search, 12000, 135, 2640, 330);
    txt_search->installEventFilter(this);
    connect(txt_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The prompt reads grey, what the user types in the usual colour.
        QPalette pal = txt_search->palette();
        pal.setColor(QPalette::Text,
                     palette().color(text == kSearchPrompt ? QPalette::Disabled : QPalette::Active,
                                     QPalette::Text));
        txt_search->setPalette(pal);
        SearchChanged();
    });

    lv_search = new QTreeWidget(this);
    lv_search->setObjectName(QStringLiteral("lv_search"));
    placeTwips(lv_search, 7905, 525, 6735, 3345);
    lv_search->setRootIsDecorated(false);
    lv_search->setUniformRowHeights(true);
    lv_search->setSelectionMode(QAbstractItemView::SingleSelection);
    // A click into the list keeps the focus in the search box, so that the box's loss of focus
    // never hides the list the user is clicking into.
    lv_search->setFocusPolicy(Qt::NoFocus);
    lv_search->setColumnCount(PickColumnCount);
    lv_search->setHeaderLabels({QStringLiteral("姓名"), QStringLiteral("邮件"),
                                QStringLiteral("单位"), QStringLiteral("id")});
    lv_search->setColumnWidth(PickName, 80);
    lv_search->setColumnWidth(PickEmail, 150);
    lv_search->setColumnWidth(PickAccount, 200);
    lv_search->setColumnHidden(PickId, true);
    lv_search->installEventFilter(this);
    connect(lv_search, &QTreeWidget::itemDoubleClicked, this, [this] { Pick(); });
    lv_search->hide();
}

// Also runs for changes made by code, such as the clear() on focus. With hits it refills the list
// and makes the first row current, so that Enter picks the top hit without an arrow key.
void form_email::SearchChanged() {
    Guarded(QStringLiteral("Err_txt_search_Change"), [&] {
        const QString keyword = txt_search->text().trimmed();
        if (keyword.isEmpty()) {
            lv_search->hide();
            return;
        }
        const std::vector<mail::Pick> picks = mail::SearchContacts(keyword);
        if (picks.empty()) {
            lv_search->hide(); // its rows stay for Enter, Up and Down
            return;
        }
        lv_search->clear();
        for (const mail::Pick& p : picks) {
            lv_search->addTopLevelItem(
                new QTreeWidgetItem(QStringList{p.lastname, p.email, p.account, p.teamId}));
        }
        lv_search->setCurrentItem(lv_search->topLevelItem(0));
        lv_search->show();
        lv_search->raise();
    });
}

// Returns true to swallow the key and false to let the box handle it as well. The rows count
// whether the list is shown or not: those left by an earlier search still answer as long as the
// box holds a keyword.
bool form_email::SearchKey(int key, const QString& text) {
    // The size test matters because contains() is true for an empty text, which the arrow keys
    // bring: without it they would be swallowed here.
    if (text.size() == 1 && kDropped.contains(text))
        return true;
    const int count = lv_search->topLevelItemCount();
    if (count == 0 || txt_search->text().trimmed().isEmpty())
        return false;
    const int current = lv_search->indexOfTopLevelItem(lv_search->currentItem());
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Pick();
        break;
    case Qt::Key_Escape:
        lv_search->hide();
        break;
    case Qt::Key_Up:
        // Wraps at both ends: of 3 rows, Up from row 0 goes to 2 and Down from row 2 goes to 0.
        // With no current row, index -1, Up starts at the last row and Down at the first.
        lv_search->setCurrentItem(lv_search->topLevelItem(current <= 0 ? count - 1 : current - 1));
        break;
    case Qt::Key_Down:
        lv_search->setCurrentItem(
            lv_search->topLevelItem(current < 0 || current >= count - 1 ? 0 : current + 1));
        break;
    default:
        break;
    }
    return false;
}

// An empty address would match an empty column, so Pick turns blank addresses away before it asks.
bool form_email::listed(const QString& address) const {
    // Matches a column after the first that begins with the address as a whole word.
    for (int i = 0; i < lv_listall->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = lv_listall->topLevelItem(i);
        for (int c = 1; c < lv_listall->columnCount(); ++c) {
            const QString text = item->text(c);
            if (text.startsWith(address, Qt::CaseInsensitive) &&
                (text.size() == address.size() || !isWordChar(text.at(address.size()))))
                return true;
        }
    }
    return false;
}

// Serves the double-click and Enter alike by working on the current row. Both refusals leave the
// recipient list as it was.
void form_email::Pick() {
    Guarded(QStringLiteral("Contact Err_lv_search_DblClick"), [&] {
        const QTreeWidgetItem* row = lv_search->currentItem();
        if (!row)
            return;
        const QString address = row->text(PickEmail);
        // A Null address arrives as the single blank of ShownText, so blanks are removed before
        // the test for empty.
        if (QString(address).remove(u' ').isEmpty()) {
            ui::message(QStringLiteral("您所选的人员没有电子邮件地址"));
            return;
        }
        if (listed(address)) {
            ui::message(QStringLiteral("您所选的邮件已经在收件人列表中"));
            return;
        }
        // The pick row lacks the nickname, title and flag, so the contact is read again by its
        // team id; an id that finds nothing adds no row.
        for (const mail::Recipient& r : mail::ReadRecipient(row->text(PickId).toLongLong()))
            appendRecipient(r);
    });
}

bool form_email::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == txt_search) {
        const auto reason = [&] { return static_cast<QFocusEvent*>(event)->reason(); };
        // The type is tested before reason() so that the cast meets a focus event. Coming back
        // from another window or a closed popup keeps what was typed.
        if (type == QEvent::FocusIn && reason() != Qt::ActiveWindowFocusReason &&
            reason() != Qt::PopupFocusReason) {
            txt_search->clear(); // the prompt goes; the search then hides the pick list
        } else if (type == QEvent::FocusOut) {
            lv_search->hide();
        } else if (type == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            return SearchKey(key->key(), key->text());
        }
    } else if (watched == lv_search && type == QEvent::KeyPress) {
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            lv_search->hide();
    } else if (watched == txt_attachment && type == QEvent::MouseButtonDblClick) {
        OpenAttachment();
        return true;
    }
    return PageWidget<MailViewForm>::eventFilter(watched, event);
}
