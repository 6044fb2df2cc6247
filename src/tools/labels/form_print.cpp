/*
 * Turns the boxes of the dialog into one label job that the preview, the test sheet and the real
 * print all draw from. Choosing a layout replaces the job's sheet geometry and resizes the
 * preview; a change to a tick or a sender text recomputes which lines are printed and where, then
 * repaints. The geometry has to be there first, because the line offsets depend on the label
 * height. Both print buttons refresh the lines once more, ask for a printer and report a failed
 * run in the status line.
 */
#include "tools/labels/form_print.h"

#include "core/dialogparts.h"
#include "core/guarded.h"
#include "platform/ui/seams.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

using ui::twips;

namespace labels {

LabelPreview::LabelPreview(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("Pic_Label"));
    setAutoFillBackground(true);
}

double LabelPreview::dotsPerCm() {
    // The layout tables' 15 twips to the pixel: 96 pixels to the inch.
    return 96 / 2.54;
}

void LabelPreview::paintEvent(QPaintEvent*) {
    if (!m_job)
        return;
    QPainter painter(this);
    painter.setFont(font());
    // The scale is the screen's dots per centimetre, and the label starts at the widget's corner,
    // since the widget is resized to exactly one label.
    LabelPainter(painter, dotsPerCm()).draw(*m_job, SampleRecipient(), 0, 0);
}

} // namespace labels

namespace {

const QString kLayoutTag = QStringLiteral("Err_Cbo_Layout_Click");
const QString kPrintTag = QStringLiteral("Err_printlabel");
const QString kTestTag = QStringLiteral("Err_PrintTest");
const QString kCancelled = QStringLiteral("打印已取消");
const QString kFailed = QStringLiteral("打印出错，标签没有全部打印");

QCheckBox* addCheck(QWidget* parent, const char* name, const QString& text, int left, int top,
                    int width, int height) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    placeTwips(box, left, top, width, height);
    return box;
}

QLineEdit* addText(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    placeTwips(edit, left, top, width, height);
    return edit;
}

QPushButton* addButton(QWidget* parent, const char* name, const QString& text, int left, int top,
                       int width, int height) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    placeTwips(button, left, top, width, height);
    return button;
}

// A line made from a frame one pixel high that is filled with its window colour. The width is
// right - left, so Line1 is 12945 - 90 = 12855 twips wide.
QFrame* addStroke(QWidget* parent, const char* name, int left, int top, int right,
                  const QColor& colour) {
    auto* line = new QFrame(parent);
    line->setObjectName(QString::fromLatin1(name));
    line->setGeometry(twips(left), twips(top), twips(right - left), 1);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, colour);
    line->setPalette(pal);
    line->setAutoFillBackground(true);
    return line;
}

} // namespace

form_print::form_print(QWidget* owner)
    : QDialog(owner)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    setUpFixedDialog(this, QStringLiteral("form_print"), QStringLiteral("打印地址标签"), 13095,
                     5310);
    if (owner)
        move(owner->geometry().center() - rect().center());
    // The layouts are made for A4 portrait; the print dialog may change it.
    m_printer->setPageSize(QPageSize(QPageSize::A4));
    m_printer->setPageOrientation(QPageLayout::Portrait);
    buildControls();
    // Comes last, because it fills the layout box and reads the tick boxes that buildControls
    // creates.
    Form_Load();
}

// Defaulted here and not in the header, where QPrinter is only declared: unique_ptr needs the
// complete type to delete it.
form_print::~form_print() = default;

void form_print::Open(QWidget* owner) {
    form_print dialog(owner);
    ui::dialogs().exec(&dialog);
}

void form_print::buildControls() {
    lbl_Title = addLabel(this, QStringLiteral("lbl_Title"), QStringLiteral("A4纸的标签打印布局"),
                         270, 225, 2685, 285);
    Cbo_Layout = new QComboBox(this);
    Cbo_Layout->setObjectName(QStringLiteral("Cbo_Layout"));
    Cbo_Layout->setEditable(false);
    placeTwips(Cbo_Layout, 270, 570, 1635, 315);

    Label5 = addLabel(this, QStringLiteral("Label5"), QStringLiteral("收件人信息"), 240, 1290, 2685,
                      330);
    Chk_Account_Address = addCheck(this, "Chk_Account_Address",
                                   QStringLiteral("第一/二行: 单位邮编地址"), 255, 1635, 2340, 270);
    Chk_Home_Address =
        addCheck(this, "Chk_Home_Address", QStringLiteral("家庭邮编地址"), 2820, 1620, 2340, 270);
    Check_Account_Name = addCheck(this, "Check_Account_Name", QStringLiteral("第三行: 单位名称"),
                                  240, 2010, 1995, 270);
    Chk_Contact_Name =
        addCheck(this, "Chk_Contact_Name", QStringLiteral("第四行:姓名"), 240, 2370, 1290, 270);
    Chk_Contact_Nickname =
        addCheck(this, "Chk_Contact_Nickname", QStringLiteral("昵称"), 2820, 2385, 1290, 270);
    Chk_Contact_Title =
        addCheck(this, "Chk_Contact_Title", QStringLiteral("部门职务"), 4830, 2385, 1170, 270);

    Label1 = addLabel(this, QStringLiteral("Label1"), QStringLiteral("寄件人信息"), 225, 2955, 2685,
                      285);
    Chk_Sender_Line1 =
        addCheck(this, "Chk_Sender_Line1", QStringLiteral("第一行"), 240, 3330, 1290, 270);
    txt_line1 = addText(this, "txt_line1", 1770, 3345, 4485, 315);
    Chk_Sender_Line2 =
        addCheck(this, "Chk_Sender_Line2", QStringLiteral("第二行"), 240, 3750, 1290, 270);
    txt_line2 = addText(this, "txt_line2", 1770, 3750, 4485, 315);
    Chk_Sender_Line3 =
        addCheck(this, "Chk_Sender_Line3", QStringLiteral("第三行"), 240, 4155, 1290, 270);
    txt_line3 = addText(this, "txt_line3", 1785, 4155, 4485, 315);

    Label6 = addLabel(this, QStringLiteral("Label6"),
                      QStringLiteral("标签打印预览（尺寸供参考，和实际有微小差距）"), 6555, 210,
                      5355, 330);
    Pic_A4 = new QFrame(this);
    Pic_A4->setObjectName(QStringLiteral("Pic_A4"));
    Pic_A4->setFrameShape(QFrame::StyledPanel);
    Pic_A4->setFrameShadow(QFrame::Sunken);
    QPalette backdrop = Pic_A4->palette();
    backdrop.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
    Pic_A4->setPalette(backdrop);
    Pic_A4->setAutoFillBackground(true);
    placeTwips(Pic_A4, 6570, 570, 6375, 3885);
    Pic_Label = new labels::LabelPreview(Pic_A4);
    QPalette paper = Pic_Label->palette();
    paper.setColor(QPalette::Window, Qt::white);
    Pic_Label->setPalette(paper);
    // This size lasts only until Cbo_Layout_Click fits the box to the chosen layout; the position
    // stays.
    placeTwips(Pic_Label, 225, 150, 4819, 2625);
    // The preview keeps a pointer to the job, so each repaint shows its current state without
    // passing it again.
    Pic_Label->setJob(&m_job);

    lbl_status =
        addLabel(this, QStringLiteral("lbl_status"), QStringLiteral(" "), 150, 4860, 3660, 285);
    Cmd_PrintTest =
        addButton(this, "Cmd_PrintTest", QStringLiteral("打印测试"), 8130, 4800, 1500, 375);
    Cmd_Print = addButton(this, "Cmd_Print", QStringLiteral("打印标签"), 9750, 4800, 1560, 375);
    Cmd_Exit = addButton(this, "Cmd_Exit", QStringLiteral("退出"), 11400, 4785, 1560, 375);
    addStroke(this, "Line1", 90, 4635, 12945, QColor(0xab, 0xab, 0xab));
    addStroke(this, "Line2", 60, 4650, 12915, Qt::white);

    connect(Cbo_Layout, &QComboBox::activated, this, [this] { Cbo_Layout_Click(); });
    // clicked, unlike toggled, is not sent by setChecked, so clearing the partner in pairClick
    // does not call the handler again.
    connect(Chk_Account_Address, &QCheckBox::clicked, this,
            [this] { pairClick(Chk_Account_Address, Chk_Home_Address); });
    connect(Chk_Home_Address, &QCheckBox::clicked, this,
            [this] { pairClick(Chk_Home_Address, Chk_Account_Address); });
    connect(Chk_Contact_Name, &QCheckBox::clicked, this,
            [this] { pairClick(Chk_Contact_Name, Chk_Contact_Nickname); });
    connect(Chk_Contact_Nickname, &QCheckBox::clicked, this,
            [this] { pairClick(Chk_Contact_Nickname, Chk_Contact_Name); });
    for (QCheckBox* box : {Check_Account_Name, Chk_Contact_Title, Chk_Sender_Line1,
                           Chk_Sender_Line2, Chk_Sender_Line3})
        connect(box, &QCheckBox::clicked, this, [this] { relayout(); });
    connect(txt_line1, &QLineEdit::textChanged, this,
            [this] { senderTextChange(txt_line1, Chk_Sender_Line1); });
    connect(txt_line2, &QLineEdit::textChanged, this,
            [this] { senderTextChange(txt_line2, Chk_Sender_Line2); });
    connect(txt_line3, &QLineEdit::textChanged, this,
            [this] { senderTextChange(txt_line3, Chk_Sender_Line3); });
    connect(Cmd_PrintTest, &QPushButton::clicked, this, [this] {
        LayoutLabelLines();
        PrintTestSheet();
    });
    connect(Cmd_Print, &QPushButton::clicked, this, [this] {
        LayoutLabelLines();
        PrintLabels();
    });
    connect(Cmd_Exit, &QPushButton::clicked, this, [this] { accept(); });
}

void form_print::Form_Load() {
    Cbo_Layout->addItems(labels::LayoutItems());
    Cbo_Layout->setCurrentText(labels::kDefaultLayout);
    // setCurrentText does not send activated, so the handler is called by hand to give the job its
    // first geometry and lines.
    Cbo_Layout_Click();
}

void form_print::Cbo_Layout_Click() {
    Guarded(kLayoutTag, [this] {
        // A text that names no layout leaves the geometry as it was.
        if (auto sheet = labels::GeometryFor(Cbo_Layout->currentText()))
            m_job.sheet = std::move(*sheet);
        const double dots = labels::LabelPreview::dotsPerCm();
        // Centimetres times dots per centimetre, rounded to whole pixels: with 5 rows a label is
        // 4.8 cm high, 181 pixels.
        Pic_Label->resize(qRound(m_job.sheet.labelWidth * dots),
                          qRound(m_job.sheet.labelHeight * dots));
        relayout();
    });
}

void form_print::pairClick(QCheckBox* box, QCheckBox* partner) {
    // Ticking one of a pair clears the other; clearing never ticks the partner.
    if (box->isChecked())
        partner->setChecked(false);
    relayout();
}

// The tick follows the text: typing anything but spaces sets it, emptying the field clears it. A
// tick changed by hand holds until the next edit of its text. setChecked sends no clicked signal,
// so the lines are laid out just once.
void form_print::senderTextChange(QLineEdit* text, QCheckBox* box) {
    box->setChecked(!text->text().trimmed().isEmpty());
    relayout();
}

void form_print::relayout() {
    LayoutLabelLines();
    DrawLabelPreview();
}

// Brings the job in line with the boxes, in steps that build on each other: the ticks give the
// choice and the count of lines, and these with the label height give the offsets. The sheet is
// not touched, so it must be set before. Sender texts are copied untrimmed; LineTexts trims them.
void form_print::LayoutLabelLines() {
    labels::LabelTicks ticks;
    ticks.accountAddress = Chk_Account_Address->isChecked();
    ticks.homeAddress = Chk_Home_Address->isChecked();
    ticks.accountName = Check_Account_Name->isChecked();
    ticks.contactName = Chk_Contact_Name->isChecked();
    ticks.contactNickname = Chk_Contact_Nickname->isChecked();
    ticks.contactTitle = Chk_Contact_Title->isChecked();
    ticks.sender = {Chk_Sender_Line1->isChecked(), Chk_Sender_Line2->isChecked(),
                    Chk_Sender_Line3->isChecked()};
    m_job.choice = labels::CountPrintLines(ticks);
    m_job.offsets = labels::LayoutLabelLines(m_job.choice, m_job.sheet.labelHeight);
    m_job.senders = {txt_line1->text(), txt_line2->text(), txt_line3->text()};
}

void form_print::DrawLabelPreview() {
    // Only schedules a paint, which then reads the job; several calls in a row can end in one
    // repaint.
    Pic_Label->update();
}

// The dialog works on m_printer itself, so an accepted choice is what the next run prints with and
// what the dialog starts from next time. Selection, page range and current page are not offered:
// the print calls below take no such limits.
bool form_print::choosePrinter() {
    QPrintDialog dialog(m_printer.get(), this);
    dialog.setObjectName(QStringLiteral("dlg_print"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (ui::dialogs().exec(&dialog) == QDialog::Accepted)
        return true;
    lbl_status->setText(kCancelled);
    return false;
}

void form_print::PrintTestSheet() {
    if (!choosePrinter())
        return;
    // Removes an old message, such as that of a cancelled or failed run, before the new one
    // starts.
    lbl_status->setText(QStringLiteral(" "));
    if (!Guarded(kTestTag, [this] { labels::PrintTestSheet(*m_printer, m_job); }))
        lbl_status->setText(kFailed);
}

void form_print::PrintLabels() {
    QList<labels::Recipient> contacts;
    // The contacts are read before a printer is asked for, so a failed read or an empty list ends
    // the run without a print dialog.
    if (!Guarded(kPrintTag, [&] { contacts = labels::MarkedContacts(); }))
        return;
    if (contacts.isEmpty())
        return;
    if (!choosePrinter())
        return;
    const int total = int(contacts.size());
    // Also the divisor below, so it must not be 0; GeometryForRows sets it to twice the rows, 16
    // for 8 rows. Then 40 contacts update the status at 16, 32 and 40.
    const int perPage = m_job.sheet.labelNumber;
    const bool done = Guarded(kPrintTag, [&] {
        labels::PrintLabels(*m_printer, m_job, contacts, [&](int n) {
            // Shown once a page: the run takes no input, and the text of every label would cost
            // more than its drawing.
            if (n % perPage == 0 || n == total) {
                lbl_status->setText(labels::ProgressText(n, total, perPage));
                // Paints at once; update() would wait for the event loop, which does not run while
                // this code is busy.
                lbl_status->repaint();
            }
        });
    });
    // After a good run the last progress text stays in place.
    if (!done)
        lbl_status->setText(kFailed);
}
