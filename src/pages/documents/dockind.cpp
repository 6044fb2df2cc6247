/*
 * Describes the document pages as data for the shared list-page forms and registers the document
 * forms. makeKind fills one ListKind with page numbers, tag statistics, left-pane links and
 * control names. DocumentListKind keeps the result, and the list, top bar and left pane
 * constructors all pass that same object to their base classes.
 */
#include "pages/documents/dockind.h"

#include "core/fsettings.h"
#include "core/global.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "pages/documents/form_doc_all.h"
#include "pages/documents/form_doc_detail.h"
#include "pages/documents/form_doc_left.h"
#include "pages/documents/form_doc_related.h"
#include "pages/documents/form_doc_top.h"
#include "records/document.h"

using listpages::ListKind;
using listpages::PaneLink;
using listpages::StatPage;

namespace {

ListKind makeKind() {
    ListKind k;
    k.kind = Kind::Document;
    k.allPage = page::DocAll;
    k.detailPage = page::DocDetail;

    // The documents counted by their one tag.
    StatPage byTag;
    byTag.page = page::DocByTag;
    byTag.caption = [] { return QStringLiteral("统计信息"); };
    // The statistics are copied out even when CalcByTag fails, so the returned flag must be
    // checked before the result is used.
    byTag.count = [](records::StatResult& result, int scope, const QString& email) {
        records::document doc;
        const bool ok = doc.CalcByTag(scope, email);
        result = doc.statistics();
        return ok;
    };
    // The member list keeps the counts of the page shown before until a tag is clicked.
    byTag.keepsMemberList = true;
    k.statPages = {byTag};

    PaneLink all;
    all.index = 0;
    all.top = 900;
    // A function and not a finished string: g_DocCaption is read at each call, while the kind
    // itself is built only once.
    all.caption = [] { return QStringLiteral("所有") + g_DocCaption; };
    all.page = page::DocAll;
    PaneLink tags;
    tags.index = 1;
    tags.top = 1215;
    tags.caption = [] { return QStringLiteral("我的分类查询"); };
    tags.page = page::DocByTag;
    k.paneLinks = {all, tags};
    k.pane = {.titleHeight = 735,
              .linkLeft = 120,
              .headingTop = 4755,
              .nameHeadingLeft = 30,
              .countHeadingLeft = 1230};

    k.nameColumn = QStringLiteral("doc_name");
    // The address is stored, so a later change of g_DocCaption shows through the kind without
    // rebuilding it.
    k.displayName = &g_DocCaption;
    k.iconKey = QStringLiteral("document");
    // Documents take no bulk operations, comments or stars; their name line always names them.
    k.operations = false;
    k.recordLinks = false;
    k.captionAlways = true;
    k.paneColor = QColor(215, 230, 196); // light green
    k.names = {QStringLiteral("lbl_document"),  QStringLiteral("txt_document"),
               QStringLiteral("lbl_docdetail"), QStringLiteral("lbl_docrelated"),
               QStringLiteral("img_document"),  QStringLiteral("lbl_select_label")};

    // Takes k.names as its input, so the names must be filled in before this call.
    k.tags = listpages::procedureTags(QStringLiteral("Document Err_"), k.names);
    return k;
}

} // namespace

const ListKind& DocumentListKind() {
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    static const ListKind kind = makeKind();
    return kind;
}

void RegisterDocumentPages(PageForms& forms) {
    forms.add<FormId::form_doc_all, form_doc_all>();
    forms.add<FormId::form_doc_top, form_doc_top>();
    forms.add<FormId::form_doc_left, form_doc_left>();
    forms.add<FormId::form_doc_detail, form_doc_detail>();
    forms.add<FormId::form_doc_related, form_doc_related>();
}
