#pragma once

#include "core/pageform.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The options page "选项设置" (page 42): the user's own identity, the change of the login
// password and the way to the interface customisation dialog. It covers the left pane and the
// main area; every showing reloads the identity boxes.
class form_setting : public PageWidget<PageForm> {
public:
    explicit form_setting(QWidget* parent = nullptr);

    QLabel* Label9;
    QLineEdit* txt_name;
    QLineEdit* txt_account;
    QLineEdit* txt_title;
    QLineEdit* txt_email;
    QPushButton* cmd_info_save;
    QLineEdit* txt_login_old_password;
    QLineEdit* txt_login_new_password1;
    QLineEdit* txt_login_new_password2;
    QPushButton* cmd_login_save;
    QPushButton* cmd_ui_diy;

    void cmd_info_save_Click();
    void cmd_login_save_Click();
    void cmd_ui_diy_Click();

protected:
    void EveryShow() override;
};
