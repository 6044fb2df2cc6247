/*
 * Builds the login dialog and judges the typed password. The constructor lays out the labels, the
 * password box and the two buttons, and leads both OK and Enter to one handler. That handler asks
 * login::checkPassword for a verdict: a match sets g_LoginOK and closes the dialog, while any
 * other result leaves the flag as it was and the dialog open for another try.
 */
#include "core/form_login.h"

#include "core/dialogparts.h"
#include "core/global.h"
#include "core/login.h"
#include "platform/ui/seams.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
QPushButton* addButton(QWidget* parent, const QString& name, const QString& text, int left) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    // A QPushButton in a QDialog is auto-default unless told otherwise, so Enter would also click
    // a button after returnPressed had already run the check.
    button->setAutoDefault(false); // Enter is the password box's own
    placeTwips(button, left, 2025, 1275, 420);
    return button;
}
} // namespace

form_login::form_login(QWidget* parent)
    : QDialog(parent) {
    setUpFixedDialog(this, QStringLiteral("form_login"), QStringLiteral("Varnel周报汇总软件"), 4980,
                     2685);

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSize(9);
    Label2 = addLabel(this, QStringLiteral("Label2"),
                      QStringLiteral("欢迎访问Varnel官方网站，获取软件使用帮助、同行管理经验"
                                     "和各类业务应用模板："),
                      225, 315, 4500, 870);
    Label2->setFont(arial);

    // A copy, so that the underline does not reach the font of Label2.
    QFont link = arial;
    link.setUnderline(true);
    Label1 = addLabel(this, QStringLiteral("Label1"), maker::kHost, 1650, 795, 1545, 330);
    Label1->setFont(link);
    Label1->setWordWrap(false);
    Label1->setStyleSheet(QStringLiteral("color: blue;"));
    // The address is ours to choose: the label grows to show it whole.
    growToText(Label1);
    openOnClick(Label1, QUrl(maker::kWebUrl));

    Label5 = addLabel(this, QStringLiteral("Label5"), QStringLiteral("登陆密码："), 285, 1380, 1635,
                      330);
    txt_password = new QLineEdit(this);
    txt_password->setObjectName(QStringLiteral("txt_password"));
    txt_password->setEchoMode(QLineEdit::Password);
    // 42 is the character code of "*", shown in place of the style's own mask character.
    txt_password->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    placeTwips(txt_password, 1290, 1380, 3345, 360);

    // Both buttons are 1275 twips wide: this one ends at 1275 + 1275 = 2550, which leaves 90 twips
    // before cmd_no at 2640.
    cmd_ok = addButton(this, QStringLiteral("cmd_ok"), QStringLiteral("确定"), 1275);
    cmd_no = addButton(this, QStringLiteral("cmd_no"), QStringLiteral("取消"), 2640);
    connect(cmd_ok, &QPushButton::clicked, this, [this] { cmd_ok_Click(); });
    connect(txt_password, &QLineEdit::returnPressed, this, [this] { cmd_ok_Click(); });
    // Cancelling leaves g_LoginOK false: the program ends.
    connect(cmd_no, &QPushButton::clicked, this, &QDialog::reject);
    txt_password->setFocus();
}

void form_login::cmd_ok_Click() {
    const login::PasswordCheck check = login::checkPassword(txt_password->text());
    if (check != login::PasswordCheck::Matches) {
        // A stored password that could not be read judges nothing: the report said why.
        if (check == login::PasswordCheck::Differs)
            ui::message(login::wrongPasswordMessage(), ui::Icon::Information, ui::Buttons::Ok,
                        ui::defaultTitle(), this);
        txt_password->clear();
        txt_password->setFocus();
        return;
    }
    // Set before accept(), which emits its signals at once, so whatever runs on the dialog's
    // closing already sees the flag.
    g_LoginOK = true;
    accept();
}
