/*
 * Builds the personal settings page and handles its three buttons. The constructor only lays out
 * widgets at fixed twip positions and connects the buttons; the stored values arrive through
 * EveryShow, which fills the four identity boxes. Checking and storing are left to the functions
 * in personal, while the handlers pass them the boxes' texts, show messages and set the focus. The
 * third button opens the interface dialog through a hook, so this page does not include that
 * dialog's header.
 */
#include "tools/settings/form_setting.h"

#include "core/dialogparts.h"
#include "core/pagehooks.h"
#include "platform/ui/seams.h"
#include "tools/settings/personalsettings.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using ui::twips;

namespace {

// The password flag changes only what is displayed: text() still returns the characters typed,
// which cmd_login_save_Click relies on.
QLineEdit* addBox(QWidget* parent, const char* name, int left, int top, int width, int height,
                  bool password = false) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    if (password)
        box->setEchoMode(QLineEdit::Password);
    placeTwips(box, left, top, width, height);
    return box;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, int left, int top) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    placeTwips(button, left, top, 1815, 375);
    return button;
}

// The font is set after addLabel, so bold 12 point replaces whatever font the label came with.
QLabel* addHeading(QWidget* parent, const QString& name, const QString& text, int left, int top,
                   int width, int height) {
    QLabel* label = addLabel(parent, name, text, left, top, width, height);
    QFont bold(QStringLiteral("宋体"), 12);
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// `right` is an x position, not a width: Line1 runs from 4110 to 13455 and is therefore 9345 twips
// wide. The height of 1 is in pixels and is not converted.
void addRule(QWidget* parent, const char* name, int left, int top, int right) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setGeometry(twips(left), twips(top), twips(right - left), 1);
}

void say(const QString& text) {
    ui::message(text, ui::Icon::Information);
}

} // namespace

form_setting::form_setting(QWidget* parent)
    : PageWidget(parent, FormId::form_setting, 15165, 9480) {
    setPageLook(this);

    // The band has to be created before Label9, which lies on top of it: Qt stacks later siblings
    // above earlier ones.
    QLabel* band = addLabel(this, QStringLiteral("Label2"), QString(), 0, 0, 2565, 9615);
    // Without this the label would not fill itself with the palette's Window colour, and the band
    // would not show.
    band->setAutoFillBackground(true);
    QPalette bandPal = band->palette();
    bandPal.setColor(QPalette::Window, QColor(0xD7, 0xE6, 0xC4)); // &H00C4E6D7 (BGR)
    band->setPalette(bandPal);
    Label9 =
        addLabel(this, QStringLiteral("Label9"), QStringLiteral("选项设置"), 360, 120, 1965, 570);
    QFont title(QStringLiteral("宋体"));
    // Set separately because the QFont constructor takes whole points only.
    title.setPointSizeF(21.75);
    title.setBold(true);
    Label9->setFont(title);

    addHeading(this, QStringLiteral("Label10"), QStringLiteral("个人信息"), 2880, 165, 1140, 495);
    addRule(this, "Line1", 4110, 405, 13455);
    addLabel(this, QStringLiteral("lbl_name"), QStringLiteral("姓名："), 2880, 720, 975, 255);
    txt_name = addBox(this, "txt_name", 4065, 720, 1935, 315);
    addLabel(this, QStringLiteral("Label4"), QStringLiteral("单位名称："), 6600, 720, 975, 255);
    txt_account = addBox(this, "txt_account", 7680, 720, 3615, 315);
    addLabel(this, QStringLiteral("Label5"), QStringLiteral("部门职务："), 2880, 1200, 975, 255);
    txt_title = addBox(this, "txt_title", 4080, 1200, 1935, 315);
    addLabel(this, QStringLiteral("Label6"), QStringLiteral("电子邮件："), 6600, 1200, 975, 255);
    txt_email = addBox(this, "txt_email", 7680, 1200, 3615, 315);
    cmd_info_save = addButton(this, "cmd_info_save", QStringLiteral("保存个人信息"), 11640, 1140);
    QLabel* note = addLabel(this, QStringLiteral("Label7"),
                            QStringLiteral("注意，一定要填写您自己的电子邮件，这是您的识别标志。"),
                            2865, 1725, 5925, 375);
    // This is a copy of the label's palette, so the red reaches the note only through setPalette.
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);

    addHeading(this, QStringLiteral("Label11"), QStringLiteral("登录密码"), 2880, 6180, 1170, 495);
    addRule(this, "Line2", 4035, 6420, 13440);
    addLabel(this, QStringLiteral("Label13"), QStringLiteral("旧密码："), 2880, 6675, 975, 255);
    txt_login_old_password = addBox(this, "txt_login_old_password", 4050, 6675, 1935, 315, true);
    addLabel(this, QStringLiteral("Label14"), QStringLiteral("新密码："), 2880, 7140, 975, 255);
    txt_login_new_password1 = addBox(this, "txt_login_new_password1", 4050, 7140, 1935, 315, true);
    addLabel(this, QStringLiteral("Label15"), QStringLiteral("二次确认："), 6600, 7140, 1095, 255);
    txt_login_new_password2 = addBox(this, "txt_login_new_password2", 7680, 7140, 3615, 315, true);
    cmd_login_save = addButton(this, "cmd_login_save", QStringLiteral("保存登录信息"), 11640, 7125);

    addHeading(this, QStringLiteral("Label8"), QStringLiteral("自定义界面和应用模式"), 2880, 8025,
               2580, 495);
    addRule(this, "Line4", 5580, 8265, 13380);
    // The text is wider than the room left of the button. Left to wrap, it would break inside
    // a word; it breaks after the semicolon instead, as high as its two lines need.
    growToText(
        addLabel(this, QStringLiteral("Label22"),
                 QStringLiteral("您来决定每个对象的名称，是否直接显示该对象；\n决定各对象的相关"
                                "字段的名称、是否显示、显示次序等"),
                 2880, 8505, 8730, 315));
    cmd_ui_diy = addButton(this, "cmd_ui_diy", QStringLiteral("自定义界面"), 11640, 8400);

    // Passing `this` as the context as well ends these connections when the page is destroyed.
    connect(cmd_info_save, &QPushButton::clicked, this, [this] { cmd_info_save_Click(); });
    connect(cmd_login_save, &QPushButton::clicked, this, [this] { cmd_login_save_Click(); });
    connect(cmd_ui_diy, &QPushButton::clicked, this, [this] { cmd_ui_diy_Click(); });
}

// Boxes and identity rows are paired by position, here and in cmd_info_save_Click. Both arrays
// must keep the order of IdentityRows, which needs at least four rows; a changed order would show
// and store values under the wrong key. Each call replaces unsaved edits in these boxes.
void form_setting::EveryShow() {
    QLineEdit* boxes[] = {txt_name, txt_account, txt_title, txt_email};
    const auto& rows = personal::IdentityRows();
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(personal::IdentityValue(rows.at(i).key));
}

void form_setting::cmd_info_save_Click() {
    QLineEdit* boxes[] = {txt_name, txt_account, txt_title, txt_email};
    const auto& rows = personal::IdentityRows();
    // Each box on its own: a blank one is named and focused, the filled ones are stored.
    for (int i = 0; i < 4; ++i) {
        // Trimming serves the test only: a box holding just spaces counts as blank, while " abc "
        // is handed on with its spaces.
        if (boxes[i]->text().trimmed().isEmpty()) {
            say(rows.at(i).blankMessage);
            // The loop goes on after a blank box, so two blanks give two messages and the focus
            // ends on the later one. With only the first box blank, the other three are still
            // stored.
            boxes[i]->setFocus();
        } else {
            personal::StoreIdentity(rows.at(i).key, boxes[i]->text());
        }
    }
}

// Checks, stores, then reports and clears, and stops at the first step that fails. The new
// password is stored from the first box alone, so the check has to run before it, as it is the
// only step that sees the confirmation.
void form_setting::cmd_login_save_Click() {
    const auto refusal = personal::CheckPasswordChange(txt_login_old_password->text(),
                                                       txt_login_new_password1->text(),
                                                       txt_login_new_password2->text());
    // A set value means that the change is refused. Its message may be empty, and then the focus
    // alone marks the box to correct; a focus other than Old goes to the first new-password box.
    if (refusal) {
        if (!refusal->message.isEmpty())
            say(refusal->message);
        (refusal->focus == personal::PasswordBox::Old ? txt_login_old_password
                                                      : txt_login_new_password1)
            ->setFocus();
        return;
    }
    // A failed write has been reported; the boxes keep their texts and nothing says done.
    if (!personal::StorePassword(txt_login_new_password1->text()))
        return;
    say(personal::kPasswordChanged);
    // Reached only after a successful store, so a refused or failed change can be corrected
    // without typing all three texts again.
    txt_login_old_password->clear();
    txt_login_new_password1->clear();
    txt_login_new_password2->clear();
}

void form_setting::cmd_ui_diy_Click() {
    // The hook may hold no function, and then the button does nothing. window() passes the
    // top-level window as the dialog's owner instead of this embedded page.
    if (const auto& show = InterfaceSettingsDialog())
        show(window());
}
