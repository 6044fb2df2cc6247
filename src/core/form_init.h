#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The first-run dialog: the user agreement, then the choice of the login password. Accepting
// stores the password's digest, marks the agreement accepted and sets `g_LoginOK`; refusing the
// agreement or closing the window leaves `g_LoginOK` false, so that start-up ends the program.
class form_init : public QDialog {
public:
    explicit form_init(QWidget* parent = nullptr);

    std::array<QFrame*, 2> Frame1{};
    // Page 1: the agreement.
    QLabel* Label1;
    QPlainTextEdit* txt_agreement;
    QRadioButton* opt_agree;
    QRadioButton* opt_disagree;
    // Page 2: the password.
    QLabel* Label2;
    QLabel* Label5;
    QLineEdit* txt_password1;
    QLabel* Label4;
    QLineEdit* txt_password2;
    QLabel* Label9;
    QLabel* Label6;
    QLabel* Label7;
    QPushButton* cmd_back;
    QPushButton* cmd_forward;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPage(int page);
    void cmd_forward_Click();
    void cmd_back_Click();

    QString m_agreement; // as read at load, written back unchanged
};
