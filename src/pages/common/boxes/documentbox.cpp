/*
 * Lays out the document tab's box from a table of rows and copies a document record into it.
 * Unlike the account and contact boxes it has neither a history box nor a part row, so one fill
 * call completes it and showPartRow does nothing here.
 */
#include "pages/common/boxes/documentbox.h"

#include "platform/db/variant.h"
#include "platform/ui/editboxes.h"
#include "records/document.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace boxes {

// The creation date is Disabled rather than Greyed: it is not set read-only, so a form that
// enabled it would also make it editable.
DocumentBox::DocumentBox(QWidget* parent)
    : RecordBox(parent) {
    setObjectName(QStringLiteral("DocumentBox"));
    using B = DocumentBox;
    // clang-format off
    build<B>(*this, {
        // label                           caption       caption field      label at      control                         at
        {BOX_MEMBER(lbl_doc_name),       "文档名称：", "doc_name",        {3075, 960},  BOX_MEMBER(txt_doc_name),       {4080, 930, 3630, 315}},
        {BOX_NO_LABEL,                   nullptr,      nullptr,           {},           BOX_MEMBER(rtxt_doc_memo),      {3120, 1290, 4590, 2685}},
        {BOX_MEMBER(lbl_doc_path),       "文档位置：", "doc_path",        {8025, 960},  BOX_MEMBER(txt_doc_path),       {9045, 960, 2535, 315}},
        {BOX_MEMBER(lbl_doc_createdate), "创建日期：", "doc_create_date", {8010, 1500}, BOX_MEMBER(txt_doc_createdate), {9045, 1440, 2535, 315}, RowLook::Disabled},
        {BOX_MEMBER(lbl_doc_tag),        "标签：",     "doc_tag",         {8040, 1935}, BOX_MEMBER(cbo_doc_tag),        {9060, 1920, 2565, 315}},
    });
    // clang-format on
}

void DocumentBox::fill(const records::document& d) {
    ui::showText(txt_doc_name, d.DocName);
    ui::showText(txt_doc_path, d.DocPath);
    ui::showText(cbo_doc_tag, d.DocTag);
    // The date goes through vdate::generalDate because the control is a plain line edit, not a
    // date picker.
    ui::showText(txt_doc_createdate, vdate::generalDate(d.CreatDate));
    ui::showText(rtxt_doc_memo, d.DocDescription);
    m_shownId = d.ID;
}

} // namespace boxes
