/*
 * Leads a first start through two pages: accepting the agreement, then choosing a password. Both
 * pages are frames in the same place, and showPage decides which is seen; the forward button acts
 * according to the visible one. The password is checked and stored through the login functions,
 * and only after that succeeds is g_LoginOK set and the dialog accepted. Refusing the agreement
 * rejects the dialog and leaves g_LoginOK untouched.
 */
#include "core/form_init.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/login.h"
#include "platform/ui/seams.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

using ui::twips;

namespace {
// Both password boxes share one size and differ only in place. The style sheet takes the masking
// character as a code number; 42 is the asterisk.
QLineEdit* addPasswordBox(QWidget* parent, const QString& name, int left, int top) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    placeTwips(box, left, top, 3585, 360);
    return box;
}

// Only the left edge varies, so the buttons stand in one row below the frames. They are children
// of the dialog, not of a page, and so remain while the pages change.
QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, int left) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setAutoDefault(false); // Enter in a password box must not move on
    placeTwips(button, left, 5295, 1275, 420);
    return button;
}
} // namespace

form_init::form_init(QWidget* parent)
    : QDialog(parent) {
    setUpFixedDialog(this, QStringLiteral("form_init"),
                     QStringLiteral("Varnel周报汇总软件－初始化设置"), 9225, 5895);

    for (int i = 0; i < 2; ++i) {
        QFrame* frame = new QFrame(this);
        frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        frame->setFrameShape(QFrame::NoFrame);
        // Both frames get the same rectangle, so they must never be shown together. The corner is
        // in pixels, while the size is in twips.
        frame->setGeometry(16, 17, twips(8655), twips(4980));
        Frame1[size_t(i)] = frame;
    }
    QWidget* page1 = Frame1[0];
    QWidget* page2 = Frame1[1];

    Label1 = addLabel(page1, QStringLiteral("Label1"), QStringLiteral("用户使用协议"), 105, 15,
                      1770, 255);
    txt_agreement = new QPlainTextEdit(page1);
    txt_agreement->setObjectName(QStringLiteral("txt_agreement"));
    placeTwips(txt_agreement, 75, 360, 8475, 4050);
    txt_agreement->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txt_agreement->setReadOnly(true);
    txt_agreement->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    txt_agreement->setFont(arial);
    txt_agreement->installEventFilter(this);

    opt_agree = new QRadioButton(QStringLiteral("同意以上使用协议"), page1);
    opt_agree->setObjectName(QStringLiteral("opt_agree"));
    placeTwips(opt_agree, 90, 4545, 1935, 300);
    // The two options share a parent, which makes radio buttons exclusive: choosing one clears the
    // other.
    opt_agree->setChecked(true);
    opt_disagree = new QRadioButton(QStringLiteral("不同意以上使用协议"), page1);
    opt_disagree->setObjectName(QStringLiteral("opt_disagree"));
    placeTwips(opt_disagree, 2115, 4515, 2445, 360);

    Label2 = addLabel(page2, QStringLiteral("Label2"),
                      QStringLiteral("请设置您的软件密码，要求6个英文字符以上。请保管好您的密码！"),
                      360, 210, 7635, 435);
    Label5 = addLabel(page2, QStringLiteral("Label5"), QStringLiteral("登陆密码："), 360, 765, 1635,
                      330);
    txt_password1 = addPasswordBox(page2, QStringLiteral("txt_password1"), 2145, 765);
    Label4 = addLabel(page2, QStringLiteral("Label4"), QStringLiteral("二次确认密码："), 360, 1185,
                      1635, 330);
    txt_password2 = addPasswordBox(page2, QStringLiteral("txt_password2"), 2145, 1185);
    Label9 = addLabel(page2, QStringLiteral("Label9"),
                      QStringLiteral("提示： Varnel业务报告汇总软件的作用是汇总统计Varnel日志软件"
                                     "提交的报告,因此您需要安排您的下属员工使用Varnel日志软件."),
                      330, 1995, 7200, 690);
    Label6 = addLabel(page2, QStringLiteral("Label6"),
                      QStringLiteral("Varnel日志软件是专供员工个人使用的免费软件,"
                                     "负责向Varnel业务报告软件提供数据."),
                      330, 2670, 7200, 690);
    Label7 = addLabel(page2, QStringLiteral("Label7"),
                      QStringLiteral("Varnel软件下载网站: ") + maker::kHost, 345, 3150, 7200, 480);
    for (QLabel* red : {Label9, Label6, Label7})
        red->setStyleSheet(QStringLiteral("color: red;"));
    // Label7 must exist by now, as the click filter becomes its child.
    openOnClick(Label7, QUrl(maker::kWebUrl));

    cmd_back = addButton(this, QStringLiteral("cmd_back"), QStringLiteral("上一步"), 6135);
    cmd_forward = addButton(this, QStringLiteral("cmd_forward"), QStringLiteral("下一步"), 7515);
    connect(cmd_back, &QPushButton::clicked, this, [this] { cmd_back_Click(); });
    connect(cmd_forward, &QPushButton::clicked, this, [this] { cmd_forward_Click(); });

    // Comes after the frames and buttons are created, since showPage uses both frames and
    // cmd_back.
    showPage(0);
    // The text is kept in a member because the same text that was displayed is handed to
    // completeFirstRun later.
    m_agreement = login::agreementText();
    txt_agreement->setPlainText(m_agreement);
}

// Page 0 is the agreement and page 1 the password. The back button is enabled only on page 1, as
// nothing comes before page 0.
void form_init::showPage(int page) {
    Frame1[0]->setVisible(page == 0);
    Frame1[1]->setVisible(page == 1);
    cmd_back->setEnabled(page == 1);
}

void form_init::cmd_forward_Click() {
    // The current page is read from the frame itself instead of a separate counter. isHidden()
    // reflects the explicit hide made by showPage, whether or not the dialog is on screen.
    if (!Frame1[0]->isHidden()) {
        // Testing both buttons means that having neither chosen also counts as a refusal.
        if (opt_disagree->isChecked() || !opt_agree->isChecked()) {
            ui::message(login::disagreementMessage(), ui::Icon::Information, ui::Buttons::Ok,
                        ui::defaultTitle(), this);
            reject(); // g_LoginOK stays false: the program ends
            return;
        }
        showPage(1);
        // Stops here, so the click that opens the password page does not also check its empty
        // boxes.
        return;
    }
    // An empty result means that both entries are acceptable; otherwise the text is the message
    // for the user, who stays on the page with the entries kept.
    const QString problem = login::newPasswordProblem(txt_password1->text(), txt_password2->text());
    if (!problem.isEmpty()) {
        ui::message(problem, ui::Icon::Information, ui::Buttons::Ok, ui::defaultTitle(), this);
        txt_password1->setFocus();
        return;
    }
    // A failed write has been reported; the dialog stays open rather than claim success.
    if (!login::completeFirstRun(txt_password1->text(), m_agreement)) {
        txt_password1->setFocus();
        return;
    }
    // Set before accept(), so that the code waiting for the dialog finds the flag already true
    // when it goes on.
    g_LoginOK = true;
    accept();
}

// The password page is only hidden, so what was typed there is still present when the user moves
// forward again.
void form_init::cmd_back_Click() {
    showPage(0);
}

bool form_init::eventFilter(QObject* watched, QEvent* event) {
    // The agreement is read-only, so keys cannot change it; they do not copy it either.
    // Scrolling and selecting work.
    if (watched == txt_agreement &&
        (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// QDialog rejects itself on Escape, so that key must be consumed before the base class sees it.
// Other keys take the usual way. The close button in the title bar is not affected, and closing
// that way leaves g_LoginOK as it was.
void form_init::keyPressEvent(QKeyEvent* event) {
    // The dialog has no cancel button: Escape does not close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
