#pragma once

#include <QDialog>

class Adodc;
class DataGrid;
class QLabel;
class QLineEdit;
class QPushButton;

// The option editor "Varnel选项设置": the choices of one pick list (one `opt_object` and one
// `opt_name` of the `options` table) in a grid, with a text box to add or change a choice and
// buttons to add, save, delete and leave. Every save and delete is written at once.
class form_option : public QDialog {
public:
    explicit form_option(QWidget* owner = nullptr);

    // The editor as a detail form's tag picture opens it: the list `object`/`name`, headed
    // `heading` (the kind's display name, "的" and the list's caption). Returns when it closes.
    static void Edit(QWidget* owner, const QString& object, const QString& name,
                     const QString& heading);

    // Set before ShowForm: the list, and the two halves of the heading.
    QString pOpt_Object;
    QString pOpt_Name;
    QString pObject;
    QString pName;

    QLabel* lbl_opt_name;
    DataGrid* dg_listall;
    QLabel* lbl_option;
    QLineEdit* txt_option;
    QPushButton* cmd_add;
    QPushButton* cmd_save;
    QPushButton* cmd_delete;
    QPushButton* cmd_exit;
    Adodc* Adodc1;

    // Loads the list and shows the dialog modally.
    void ShowForm();
    // Loads the list (what ShowForm does before showing).
    void Load();
    void cmd_add_Click();
    void cmd_save_Click();
    void cmd_delete_Click();
    // Lets the data control's recordset and connection go.
    void Close_Adodc();

    bool newEntry() const { return m_newEntry; }
    bool following() const { return m_follow; }

private:
    void firstTouch();
    void rowChange();
    // Runs the list's query again and stands on row `id` (the first row when it is gone).
    void requery(qint64 id);
    void layoutGrid();
    QString currentText(const QString& nullText) const;
    qint64 currentId() const;

    bool m_newEntry = false;
    bool m_follow = false;
};
