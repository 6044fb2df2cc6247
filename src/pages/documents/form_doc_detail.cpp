/*
 * Builds the document detail form and fills it from one record. The constructor creates the field
 * widgets, collects them in m_fields and hides them; FirstShow reveals that group and has
 * InitInterface write the captions. ShowDocument loads a record, copies it into the boxes and
 * updates the globals that name the current document.
 */
#include "pages/documents/form_doc_detail.h"

#include "core/dialogparts.h"
#include "core/fsettings.h"
#include "core/global.h"
#include "platform/db/variant.h"
#include "platform/ui/editboxes.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

// The values are matched by position, so their order must follow the members of DetailFormDef. The
// four link names are followed by four offsets 720 apart: 9450, 10170, 10890, 11610.
DetailFormDef documentDetailDef() {
    DetailFormDef s{Kind::Document,
                    QStringLiteral("Document Detail  "),
                    12600,
                    4410,
                    {"lbl_movefirst", "lbl_moveprevious", "lbl_movenext", "lbl_MoveEnd"},
                    {9450, 10170, 10890, 11610},
                    4080,
                    QRect(6465, 4080, 1935, 255),
                    "img_document",
                    QStringLiteral("document"),
                    QRect(240, 3990, 300, 300),
                    QRect(675, 4065, 1830, 255)};
    return s;
}

// The labels and the columns whose captions they take.
struct Captioned {
    // A pointer to member lets the constant table name a label before any form exists;
    // InitInterface applies it to its own form.
    QLabel* form_doc_detail::*label;
    const char* column;
};
// fieldLabel sets no text, so a label without a row here would stay blank.
constexpr Captioned kCaptions[] = {
    {&form_doc_detail::lbl_name, "doc_name"},
    {&form_doc_detail::lbl_path, "doc_path"},
    {&form_doc_detail::lbl_tag, "doc_tag"},
    {&form_doc_detail::lbl_createdate, "doc_create_date"},
    {&form_doc_detail::lbl_recenteditdate, "doc_recentedit_date"},
};

} // namespace

form_doc_detail::form_doc_detail(QWidget* parent)
    : RecordDetailForm(parent, documentDetailDef()) {
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    // A child widget does not paint its own window colour by default; without this the white set
    // above would not show.
    setAutoFillBackground(true);

    lbl_name = fieldLabel("lbl_name", 240, 105);
    txt_name = textBox("txt_name", 1320, 105, 4935);
    txt_name->setToolTip(QStringLiteral("用鼠标双击文件名称,打开该文件"));
    lbl_path = fieldLabel("lbl_path", 225, 525);
    txt_path = textBox("txt_path", 1305, 525, 4935);
    lbl_tag = fieldLabel("lbl_tag", 225, 960);
    cbo_tag = new QComboBox(this);
    cbo_tag->setObjectName(QStringLiteral("cbo_tag"));
    cbo_tag->setEditable(true);
    // Pressing Enter on typed text must not add it to the list.
    cbo_tag->setInsertPolicy(QComboBox::NoInsert);
    placeTwips(cbo_tag, 1305, 945, 4950, 315);
    // Made without a helper, so it has to join m_fields here; otherwise it would not be hidden and
    // revealed with the other fields.
    m_fields << cbo_tag;
    lbl_createdate = fieldLabel("lbl_createdate", 225, 1350);
    txt_createdate = textBox("txt_createdate", 1305, 1350, 1665);
    txt_createdate->setEnabled(false);
    lbl_recenteditdate = fieldLabel("lbl_recenteditdate", 3495, 1395);
    txt_recenteditdate = textBox("txt_recenteditdate", 4575, 1350, 1665);
    txt_recenteditdate->setEnabled(false);
    rtxt_memo = new QTextEdit(this);
    rtxt_memo->setObjectName(QStringLiteral("rtxt_memo"));
    rtxt_memo->setAcceptRichText(false);
    placeTwips(rtxt_memo, 6720, 105, 5490, 3255);
    m_fields << rtxt_memo;

    // A child hidden explicitly stays hidden when its parent is shown, so the fields wait for
    // FirstShow.
    for (QWidget* w : m_fields)
        w->hide();
}

// Creates an empty label owned by the form and adds it to m_fields; its text comes later from
// InitInterface.
QLabel* form_doc_detail::fieldLabel(const char* name, int left, int top) {
    auto* label = new QLabel(this);
    label->setObjectName(QLatin1String(name));
    placeTwips(label, left, top, 975, 255);
    m_fields << label;
    return label;
}

// Counterpart of fieldLabel for one-line boxes, with the same ownership and grouping; every box
// made here gets the 255-character limit.
QLineEdit* form_doc_detail::textBox(const char* name, int left, int top, int width) {
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    ui::limitCharacters(box, 255);
    placeTwips(box, left, top, width, 315);
    m_fields << box;
    return box;
}

void form_doc_detail::FirstShow() {
    for (QWidget* w : m_fields)
        w->show();
    InitInterface();
}

void form_doc_detail::InitInterface() {
    reportIn(QStringLiteral("InitInterface"), [this] {
        // The stored captions as they are: the user's own names for the list columns.
        for (const Captioned& c : kCaptions)
            (this->*c.label)->setText(g_DocFields.FindCaption(QLatin1String(c.column)));
    });
}

bool form_doc_detail::ShowDocument(qint32 ID, const QString& pE_Email) {
    bool read = true;
    reportIn(QStringLiteral("ShowDocument"), [&] {
        // Read into a copy: a record that cannot be read leaves the one shown.
        records::document loaded = docObj;
        if (!loaded.InitDocument(ID, pE_Email)) {
            read = false;
            return;
        }
        // Reached only after a successful load. The boxes and the globals below change from here
        // on, so a failed load touches none of them.
        docObj = std::move(loaded);
        const records::document& d = docObj;
        ui::showText(txt_name, d.DocName);
        ui::showText(txt_path, d.DocPath); // a Windows path on the member's computer, as stored
        ui::showText(cbo_tag, d.DocTag);
        ui::showText(txt_createdate, vdate::generalDate(d.CreatDate));
        ui::showText(txt_recenteditdate, vdate::generalDate(d.DocRecentEditDate));
        ui::showText(rtxt_memo, d.DocDescription);
        g_CurDocID = ID;
        g_CurDocName = d.DocName;
        // Documents have no comments to pass, in line with recordComments, which returns an empty
        // string.
        showRecordState(ID, pE_Email, QString());
    });
    return read;
}
