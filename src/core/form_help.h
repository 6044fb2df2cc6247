#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The help window: a block of read-only (but selectable and copyable) text with a link line.
class form_help : public QDialog {
public:
    explicit form_help(QWidget* owner = nullptr);

    QString pInformation;
    QString pTitle;
    QString pTitleURL;

    // Fills the window from the three members and shows it modally.
    void ShowForm();

    QPlainTextEdit* txt_memo;
    QLabel* lbl_URL;
    QLabel* lbl_website;
    QLabel* img_logo;
    QPushButton* cmd_ok;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
