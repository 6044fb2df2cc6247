#pragma once

#include "records/boxes/recordbox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {

class document;

// The document tab's record box: name, memo, path, creation date and tag.
class DocumentBox : public RecordBox {
    Q_OBJECT
public:
    explicit DocumentBox(QWidget* parent = nullptr);

    void fill(const document& doc);

    QLabel* lbl_doc_name;
    QLineEdit* txt_doc_name;
    QTextEdit* rtxt_doc_memo;
    QLabel* lbl_doc_path;
    QLineEdit* txt_doc_path;
    QLabel* lbl_doc_createdate;
    QLineEdit* txt_doc_createdate; // disabled
    QLabel* lbl_doc_tag;
    QComboBox* cbo_doc_tag;
};

} // namespace records
