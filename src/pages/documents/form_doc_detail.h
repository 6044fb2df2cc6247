#pragma once

#include "pages/common/detailform.h"
#include "records/document.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

// The document detail form: one document reference (name, path, tag, dates, description) with
// the first, previous, next and last links that walk the document list. It is shown on the
// detail page 39 above the related form, and under the document list while the lower area shows
// details. It only shows: what is typed into its boxes is never stored, and it opens no file.
class form_doc_detail : public RecordDetailForm {
public:
    explicit form_doc_detail(QWidget* parent = nullptr);

    // The labels take the captions of their columns in the document list-column settings, as
    // stored ("无" for a column that is not there).
    void InitInterface() override;
    // Loads the document of member id `ID` and member e-mail `pE_Email` (0: an empty document,
    // both dates today) and shows it; it becomes the current document's id and name.
    // False, leaving the record shown and its object as they were, when it could not be read
    // (that was reported).
    bool ShowDocument(qint32 ID, const QString& pE_Email);
    bool ShowRecord(qint32 id, const QString& email) override { return ShowDocument(id, email); }

    QLabel* lbl_name;
    QLineEdit* txt_name;
    QLabel* lbl_path;
    QLineEdit* txt_path;
    QLabel* lbl_tag;
    QComboBox* cbo_tag;
    QLabel* lbl_createdate;
    QLineEdit* txt_createdate;
    QLabel* lbl_recenteditdate;
    QLineEdit* txt_recenteditdate;
    QTextEdit* rtxt_memo;

protected:
    void FirstShow() override;
    // Documents carry no review comments here.
    QString recordComments() const override { return QString(); }
    void setRecordComments(const QString&) override {}

private:
    QLabel* fieldLabel(const char* name, int left, int top);
    QLineEdit* textBox(const char* name, int left, int top, int width);

    records::document docObj;
    QList<QWidget*> m_fields; // revealed by the first showing
};
