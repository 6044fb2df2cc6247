#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;
class QRadioButton;

// The query-scope dialog "选择查询人员范围": all members, or one member chosen from the list.
// Every click takes effect at once (see scope_choice); "确定" refreshes the top bars' scope
// prompts and closes. There is no cancel.
class form_scope : public QDialog {
public:
    explicit form_scope(QWidget* parent = nullptr);

    QRadioButton* Opt_All;
    QRadioButton* Opt_Somebody;
    QListWidget* Lst_Employee;
    QPushButton* Cmd_Exit;

    // Shows the dialog modally over `owner`; what SelectScope runs.
    static void Choose(QWidget* owner);

private:
    void Form_Load();
    void Opt_All_Click();
    void Opt_Somebody_Click();
    void Lst_Employee_Click();
    void Cmd_Exit_Click();
};
