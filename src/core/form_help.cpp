/*
 * Shows a block of text, a link line and a web address in a modal window. The constructor builds
 * the controls with fixed positions and installs the dialog as event filter on both link labels.
 * The caller then fills the three public strings and calls ShowForm, which copies them into the
 * controls and runs the window. Clicks on the labels arrive in eventFilter, which opens the
 * matching address. ShowHelpInfo uses the class this way, and error reports come through it too.
 */
#include "core/form_help.h"

#include "core/dialogparts.h"

#include "core/global.h"
#include "core/imagelist.h"
#include "platform/ui/addresses.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using ui::twips;

namespace {
// Both link lines start with the same cursor; the constructor replaces it for lbl_URL afterwards.
QLabel* linkLabel(QWidget* parent, const QString& name, const QFont& font, const QString& style) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFont(font);
    label->setStyleSheet(style);
    label->setCursor(Qt::WhatsThisCursor);
    return label;
}
} // namespace

// Without an owner the active window becomes the parent, so the help window stands over the window
// in use. With no active window either, it has no parent.
form_help::form_help(QWidget* owner)
    : QDialog(owner ? owner : QApplication::activeWindow()) {
    setObjectName(QStringLiteral("form_help"));
    setWindowTitle(QStringLiteral("Varnel帮助提示信息"));
    // The layout's size is the inside size, as for every fixed dialog: the link line and the
    // button reach 4815 twips down, so no title bar comes off it.
    setFixedSize(twips(7245), twips(4950));
    setStyleSheet(QStringLiteral("form_help { background: white; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    img_logo = new QLabel(this);
    img_logo->setObjectName(QStringLiteral("img_logo"));
    img_logo->setGeometry(twips(180), twips(120), twips(1755), twips(720));
    // The resources must be registered before the lookup, or the logo would not be found and the
    // text fallback would appear instead.
    InitCoreResources();
    if (QFile::exists(QStringLiteral(":/images/whitelogo.svg")))
        img_logo->setPixmap(
            QIcon(QStringLiteral(":/images/whitelogo.svg")).pixmap(img_logo->size()));
    else
        img_logo->setText(QStringLiteral("<b style='font-size:20px;color:#1f5fa8'>Varnel</b>"));

    QFont arial(QStringLiteral("Arial"));
    arial.setPointSizeF(9.75);
    arial.setItalic(true);
    lbl_website =
        linkLabel(this, QStringLiteral("lbl_website"), arial, QStringLiteral("color: #1f5fa8;"));
    lbl_website->setGeometry(twips(3270), twips(600), twips(3810), twips(270));
    lbl_website->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lbl_website->setText(maker::kHost);

    txt_memo = new QPlainTextEdit(this);
    txt_memo->setObjectName(QStringLiteral("txt_memo"));
    txt_memo->setGeometry(twips(165), twips(975), twips(6900), twips(3315));
    txt_memo->setReadOnly(true);
    // Set after setReadOnly, which chooses interaction flags of its own and would overwrite these.
    // Keyboard selection is added so the text can be marked and copied without a mouse.
    txt_memo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txt_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPointSize(9);
    txt_memo->setFont(memoFont);

    QFont linkFont(QStringLiteral("Arial"));
    linkFont.setPointSize(9);
    linkFont.setUnderline(true);
    lbl_URL = linkLabel(this, QStringLiteral("lbl_URL"), linkFont,
                        QStringLiteral("color: blue; background: white;"));
    lbl_URL->setGeometry(twips(195), twips(4440), twips(5325), twips(360));
    lbl_URL->setCursor(Qt::PointingHandCursor);

    cmd_ok = new QPushButton(QStringLiteral("确定"), this);
    cmd_ok->setObjectName(QStringLiteral("cmd_ok"));
    cmd_ok->setGeometry(twips(5850), twips(4440), twips(1200), twips(375));
    cmd_ok->setFont(pageFont());
    connect(cmd_ok, &QPushButton::clicked, this, &QDialog::accept);

    lbl_URL->installEventFilter(this);
    lbl_website->installEventFilter(this);
}

// pInformation is copied before the replacement and keeps its CR LF. "A", CR LF, "B" is shown as
// three lines: a blank one, A and B. The link target is stored as a property of the label, so a
// change to pTitleURL afterwards has no effect until the next ShowForm.
void form_help::ShowForm() {
    // The text starts on the second line; CR LF breaks show as one line break.
    txt_memo->setPlainText(
        QStringLiteral("\n") +
        QString(pInformation).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lbl_URL->setText(pTitle);
    lbl_URL->setProperty("tag", pTitleURL);
    // The call returns only when the window is closed; ShowHelpInfo relies on this, as its form is
    // a local object.
    ui::dialogs().exec(this);
}

bool form_help::eventFilter(QObject* watched, QEvent* event) {
    // A QLabel has no clicked signal, so the release is watched instead, whichever button it comes
    // from. The link text may lack a scheme, which fromUserInput supplies; the fixed web address
    // is taken as it is.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == lbl_URL)
            ui::OpenAddress(QUrl::fromUserInput(lbl_URL->property("tag").toString()), this);
        else if (watched == lbl_website)
            ui::OpenAddress(QUrl(maker::kWebUrl), this);
    }
    return QDialog::eventFilter(watched, event);
}
