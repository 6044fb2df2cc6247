/*
 * Lets the user write a new comment beside the existing ones of a record, stores it and can then
 * pass it on by mail. The caller fills the public fields; ShowForm copies them into the widgets
 * and runs the dialog modally. Both save buttons go through the same store step, which works from
 * the record fields and the text in the new box, not from the old comments shown. These buttons
 * close the dialog only once the comment is stored; cancelling stores nothing.
 */
#include "tools/comments/form_reply.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/kind.h"
#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "pages/common/comments.h"
#include "pages/common/detailform.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"
#include "tools/mail/mailclient.h"
#include "tools/mail/mailrun.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Characters the new-comment box does not take.
const QString kDropped = QStringLiteral("[]'");

// The kinds that take comments: documents have none.
std::optional<Kind> commentedKind(int objType) {
    // An unknown code gives no kind as well, so callers have to check the result.
    const std::optional<Kind> kind = kindOfCode(objType);
    return kind && *kind != Kind::Document ? kind : std::nullopt;
}

QPlainTextEdit* textBox(QWidget* parent, const QString& name, int l, int t, int w, int h) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    placeTwips(box, l, t, w, h);
    return box;
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text, int l) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Takes away the auto-default a push button has in a dialog, so Enter does not press it.
    b->setAutoDefault(false);
    placeTwips(b, l, 6300, 1695, 375);
    return b;
}

} // namespace

form_reply::form_reply(QWidget* owner)
    : QDialog(owner) {
    setObjectName(QStringLiteral("form_reply"));
    setWindowTitle(QStringLiteral("批复"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(ui::twips(11145), ui::twips(6840));
    setFont(pageFont());

    lbl_Title = addLabel(this, QStringLiteral("lbl_Title"), QString(), 165, 225, 10800, 450);
    lbl_old = addLabel(this, QStringLiteral("lbl_old"), QStringLiteral("原来的批复(不能修改)"), 180,
                       750, 2640, 300);
    rtxt_Old_Comments = textBox(this, QStringLiteral("rtxt_Old_Comments"), 165, 1065, 5355, 4980);
    // Read-only: the caret moves and Ctrl+C copies, nothing changes the text.
    rtxt_Old_Comments->setReadOnly(true);
    // setReadOnly replaces the interaction flags, so the keyboard flag has to be set after it.
    rtxt_Old_Comments->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                               Qt::TextSelectableByKeyboard);
    Label1 =
        addLabel(this, QStringLiteral("Label1"), QStringLiteral("新的评语"), 5640, 780, 2640, 300);
    rtxt_New_Comments = textBox(this, QStringLiteral("rtxt_New_Comments"), 5580, 1065, 5355, 4980);
    // The filter gets the box's key presses before the box itself does.
    rtxt_New_Comments->installEventFilter(this);

    cmd_save = button(this, QStringLiteral("cmd_save"), QStringLiteral("保存"), 5610);
    cmd_sendmail =
        button(this, QStringLiteral("cmd_sendmail"), QStringLiteral("保存并发邮件"), 7425);
    cmd_cancel = button(this, QStringLiteral("cmd_cancel"), QStringLiteral("取消"), 9240);
    connect(cmd_save, &QPushButton::clicked, this, [this] { SaveClicked(); });
    connect(cmd_sendmail, &QPushButton::clicked, this, [this] { SendMailClicked(); });
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { reject(); });
}

QString form_reply::TitleText(int objType, const QString& objName) {
    const std::optional<Kind> kind = commentedKind(objType);
    // A code that takes no comments leaves the caption empty; the rest of the title stays.
    return QStringLiteral("批复对象：") + (kind ? *kindInfo(*kind).caption : QString()) +
           QStringLiteral("   对象名称：") + objName;
}

void form_reply::ShowForm() {
    lbl_Title->setText(TitleText(ObjType, ObjName));
    // Works on a copy, so Old_Comments keeps its CR LF breaks.
    rtxt_Old_Comments->setPlainText(
        QString(Old_Comments).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    rtxt_New_Comments->clear();
    rtxt_New_Comments->setFocus();
    ui::dialogs().exec(this);
}

QString form_reply::newComment() const {
    // Line breaks as the stored comments have them.
    return mail::CrLf(rtxt_New_Comments->toPlainText());
}

bool form_reply::SaveComments() {
    const std::optional<Kind> kind = commentedKind(ObjType);
    if (!kind)
        return false; // callers pass one of the four kinds
    // In front of the comments stored now, in one transaction; a failure is told there.
    const auto stored = AddComment(*kind, Rec_ID, Rec_Email, newComment());
    if (!stored)
        return false;
    // Uses what AddComment returned, not Old_Comments, which dates from when the dialog was
    // opened.
    CommentsStoredFor(*kind, Rec_ID, Rec_Email, *stored);
    return true;
}

void form_reply::SaveClicked() {
    // A comment that was not stored stays in its box, to be saved again or cancelled.
    if (SaveComments())
        accept();
}

// Storing comes first: if it fails, no mail is opened and the dialog stays. Once stored, the
// comment is kept whatever happens to the mail, and the dialog closes even after a warning, since
// pressing the button again would store the same comment twice.
void form_reply::SendMailClicked() {
    if (!SaveComments())
        return;
    // The message to the record's owner: subject the title, body the new comment as typed.
    const ui::Address mail = ui::MailAddress(Rec_Email, lbl_Title->text(), newComment());
    if (!mail.ok()) {
        ui::message(QStringLiteral("批复已经保存，但没有打开邮件：") + mail.refusal,
                    ui::Icon::Warning);
    } else if (!ui::urlOpener().open(mail.url)) {
        ui::message(QStringLiteral("批复已经保存，但桌面系统没有打开邮件程序。"),
                    ui::Icon::Warning);
    }
    accept();
}

bool form_reply::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rtxt_New_Comments && event->type() == QEvent::KeyPress) {
        // Keys such as the arrows carry no text, and contains() is true for an empty string, so
        // without the size test they would be swallowed too.
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text.size() == 1 && kDropped.contains(text))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void ShowCommentDialog(const CommentRequest& request) {
    QWidget* owner = pageForms().host() ? pageForms().host()->window() : nullptr;
    // The dialog lives on the stack: its fields must be set before ShowForm, which returns only
    // when the dialog has closed.
    form_reply dialog(owner);
    dialog.ObjType = request.ObjType;
    dialog.ObjName = request.ObjName;
    dialog.Rec_Email = request.Rec_Email;
    dialog.Rec_ID = request.Rec_ID;
    dialog.Old_Comments = request.Old_Comments;
    dialog.ShowForm();
}
