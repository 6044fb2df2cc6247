#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The modal comment dialog "批复": the comments of one opportunity, account, contact or schedule
// item so far, read-only, beside a box for a new one. Saving puts the new comment, dated, in front
// of the comments stored for the record (found by member id and e-mail); "保存并发邮件" then
// opens a message to the member who owns the record.
class form_reply : public QDialog {
public:
    explicit form_reply(QWidget* owner);

    // Set by the caller before ShowForm.
    int ObjType = 0; // 1 opportunity, 2 account, 3 contact, 4 schedule item
    QString Rec_Email;
    qint32 Rec_ID = 0;
    QString Old_Comments;
    QString ObjName;

    // Sets the title and both boxes and runs the dialog until one of its buttons hides it.
    void ShowForm();

    // The buttons' actions, also callable from tests.
    void SaveClicked();
    void SendMailClicked();

    // "批复对象：" kind caption "   对象名称：" name.
    static QString TitleText(int objType, const QString& objName);

    QLabel* lbl_Title = nullptr;
    QLabel* lbl_old = nullptr;
    QPlainTextEdit* rtxt_Old_Comments = nullptr;
    QLabel* Label1 = nullptr;
    QPlainTextEdit* rtxt_New_Comments = nullptr;
    QPushButton* cmd_save = nullptr;
    QPushButton* cmd_sendmail = nullptr;
    QPushButton* cmd_cancel = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Stores the new comment and updates the kind's detail form; false, after telling the user,
    // when nothing was stored.
    bool SaveComments();
    QString newComment() const;
};

struct CommentRequest;

// The top bars' comment link: runs the dialog for the requested record over the main window.
void ShowCommentDialog(const CommentRequest& request);
