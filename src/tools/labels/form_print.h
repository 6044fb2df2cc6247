#pragma once

#include "tools/labels/labelprint.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

namespace labels {
// The preview box: one sample label at its real size (centimetres at the screen's 96 dots to
// the inch), drawn in the box's own font.
class LabelPreview : public QWidget {
public:
    explicit LabelPreview(QWidget* parent);
    void setJob(const LabelJob* job) { m_job = job; }
    static double dotsPerCm();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const LabelJob* m_job = nullptr;
};
} // namespace labels

// The address-label dialog: a layout of two columns of A4 labels, the recipient and sender lines
// a label carries, a preview of one sample label at its real size, a test sheet with the sample
// at every position, and one label per marked contact. Printing goes to the printer chosen in
// the standard print dialog (a PDF file among them).
class form_print : public QDialog {
public:
    explicit form_print(QWidget* owner = nullptr);
    ~form_print() override;

    // Opens the dialog modally over `owner` and returns when it is closed.
    static void Open(QWidget* owner);

    QLabel* lbl_Title;
    QComboBox* Cbo_Layout;
    QLabel* Label5;
    QCheckBox* Chk_Account_Address;
    QCheckBox* Chk_Home_Address;
    QCheckBox* Check_Account_Name;
    QCheckBox* Chk_Contact_Name;
    QCheckBox* Chk_Contact_Nickname;
    QCheckBox* Chk_Contact_Title;
    QLabel* Label1;
    QCheckBox* Chk_Sender_Line1;
    QLineEdit* txt_line1;
    QCheckBox* Chk_Sender_Line2;
    QLineEdit* txt_line2;
    QCheckBox* Chk_Sender_Line3;
    QLineEdit* txt_line3;
    QLabel* Label6;
    QFrame* Pic_A4;
    labels::LabelPreview* Pic_Label;
    QLabel* lbl_status;
    QPushButton* Cmd_PrintTest;
    QPushButton* Cmd_Print;
    QPushButton* Cmd_Exit;

    // The geometry and lines as the boxes stand after the last layout of the lines.
    const labels::LabelJob& job() const { return m_job; }
    // The printer the print dialog sets up; it keeps the user's choice while the dialog is open.
    QPrinter& printer() { return *m_printer; }

    void Cbo_Layout_Click();
    void LayoutLabelLines();
    void DrawLabelPreview();
    void PrintTestSheet();
    void PrintLabels();

private:
    void Form_Load();
    void buildControls();
    void pairClick(QCheckBox* box, QCheckBox* partner);
    void senderTextChange(QLineEdit* text, QCheckBox* box);
    void relayout();
    // Runs the standard print dialog; false (and says so) when it is cancelled.
    bool choosePrinter();

    labels::LabelJob m_job;
    std::unique_ptr<QPrinter> m_printer;
};
