#pragma once

#include "pages/common/boxes/recordbox.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTextEdit;

namespace records {
class document;
}

namespace boxes {

// The document tab's record box: name, memo, path, creation date and tag.
class DocumentBox : public RecordBox {
    Q_OBJECT
public:
    explicit DocumentBox(QWidget* parent = nullptr);

    void fill(const records::document& doc);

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

} // namespace boxes
