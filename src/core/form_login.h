#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// The login dialog: asks for the password and sets `g_LoginOK` when its digest equals the stored
// one. Cancelling or closing the window leaves `g_LoginOK` false, so that start-up ends the
// program.
class form_login : public QDialog {
public:
    explicit form_login(QWidget* parent = nullptr);

    QLabel* Label2;
    QLabel* Label1;
    QLabel* Label5;
    QLineEdit* txt_password;
    QPushButton* cmd_ok;
    QPushButton* cmd_no;

private:
    void cmd_ok_Click();
};
