#pragma once

#include "core/pageform.h"

#include <QList>

class QFrame;
class QLabel;
class QPushButton;

// The import page (page 44): imports a member report file through the home page's import and
// names four exchange functions that are not provided (their buttons do nothing).
class form_dataio : public PageWidget<PageForm> {
public:
    explicit form_dataio(QWidget* parent = nullptr);

    // Runs the member report import of the home page, which also refreshes its member list.
    void Cmd_Upgrade_Click();

    QLabel* Label2;
    QLabel* Label9;
    QLabel* lbl_upgrade_old;
    QFrame* Line4;
    QLabel* lbl_upgrade_old1;
    QPushButton* Cmd_Upgrade;
    QLabel* lbl_backup_restore;
    QFrame* Line3;
    QPushButton* Cmd_Backup;
    QLabel* lbl_backuprestore1;
    QPushButton* Cmd_Restore;
    QLabel* lbl_backuprestore2;
    QLabel* lbl_io_model;
    QFrame* Line5;
    QPushButton* cmd_Input_Model;
    QLabel* lbl_io_model1;
    QPushButton* cmd_Output_Model;
    QLabel* lbl_io_model2;

protected:
    void FirstShow() override;

private:
    QList<QWidget*> m_firstShown; // in the order the first showing reveals them
};
