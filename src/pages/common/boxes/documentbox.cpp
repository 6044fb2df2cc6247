#include "pages/common/boxes/documentbox.h"

#include "platform/db/variant.h"
#include "records/document.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

DocumentBox::DocumentBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("DocumentBox"));
    lbl_doc_name = addLabel("lbl_doc_name", QStringLiteral("文档名称："),
                            QStringLiteral("doc_name"), 3075, 960);
    txt_doc_name = add<QLineEdit>("txt_doc_name", 4080, 930, 3630, 315);
    rtxt_doc_memo = add<QTextEdit>("rtxt_doc_memo", 3120, 1290, 4590, 2685);
    lbl_doc_path = addLabel("lbl_doc_path", QStringLiteral("文档位置："),
                            QStringLiteral("doc_path"), 8025, 960);
    txt_doc_path = add<QLineEdit>("txt_doc_path", 9045, 960, 2535, 315);
    lbl_doc_createdate = addLabel("lbl_doc_createdate", QStringLiteral("创建日期："),
                                  QStringLiteral("doc_create_date"), 8010, 1500);
    txt_doc_createdate = add<QLineEdit>("txt_doc_createdate", 9045, 1440, 2535, 315);
    txt_doc_createdate->setEnabled(false);
    lbl_doc_tag =
        addLabel("lbl_doc_tag", QStringLiteral("标签："), QStringLiteral("doc_tag"), 8040, 1935);
    cbo_doc_tag = addCombo("cbo_doc_tag", 9060, 1920, 2565);
    finishLayout();
}

void DocumentBox::fill(const records::document& d) {
    txt_doc_name->setText(d.DocName);
    txt_doc_path->setText(d.DocPath);
    cbo_doc_tag->setEditText(d.DocTag);
    txt_doc_createdate->setText(vdate::generalDate(d.CreatDate));
    rtxt_doc_memo->setPlainText(d.DocDescription);
    m_shownId = d.ID;
}

} // namespace boxes
