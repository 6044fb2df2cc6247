#include "pages/documents/dockind.h"

#include "core/fsettings.h"
#include "core/global.h"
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
    k.topForm = FormId::form_doc_top;
    k.leftForm = FormId::form_doc_left;
    k.listForm = FormId::form_doc_all;
    k.detailForm = FormId::form_doc_detail;
    k.relatedForm = FormId::form_doc_related;
    k.allPage = 40;
    k.detailPage = 39;

    // Page 41: the documents counted by their one tag.
    StatPage byTag;
    byTag.page = 41;
    byTag.caption = [] { return QStringLiteral("统计信息"); };
    byTag.count = [](records::StatResult& result, int scope, const QString& email) {
        records::document doc;
        const bool ok = doc.CalcByTag(scope, email);
        result = doc.statistics();
        return ok;
    };
    k.statPages = {byTag};

    PaneLink all;
    all.index = 0;
    all.caption = [] { return QStringLiteral("所有") + g_DocCaption; };
    all.page = 40;
    PaneLink tags;
    tags.index = 1;
    tags.caption = [] { return QStringLiteral("我的分类查询"); };
    tags.page = 41;
    k.paneLinks = {all, tags};

    k.nameColumn = QStringLiteral("doc_name");
    k.displayName = &g_DocCaption;
    k.iconKey = QStringLiteral("document");
    // Documents take no bulk operations, comments or stars; their name line always names them.
    k.operations = false;
    k.recordLinks = false;
    k.captionAlways = true;
    k.paneColor = QColor(215, 230, 196);
    k.names = {QStringLiteral("lbl_document"),  QStringLiteral("txt_document"),
               QStringLiteral("lbl_docdetail"), QStringLiteral("lbl_docrelated"),
               QStringLiteral("img_document"),  QStringLiteral("lbl_select_label")};

    listpages::ListTags& t = k.tags;
    auto tag = [](const char* procedure) {
        return QStringLiteral("Document Err_") + QLatin1String(procedure);
    };
    t.showForm = tag("ShowForm");
    t.initInterface = tag("InitInterface");
    t.view = tag("View");
    t.setQuery = tag("SetQuery");
    t.showDetailOrRelated = tag("ShowDetailOrRelated");
    t.showDetailAndRelated = tag("ShowDetailAndRelated");
    t.moveComplete = tag("Adodc1_MoveComplete");
    t.dblClick = tag("dg_listall_DblClick");
    t.headClick = tag("dg_listall_HeadClick");
    t.keyDown = tag("dg_listall_KeyDown");
    t.mouseDown = tag("dg_listall_MouseDown");
    t.detailClick = tag("lbl_docdetail_Click");
    t.relatedClick = tag("lbl_docrelated_Click");
    t.listRefresh = tag("ListRefresh");
    t.listFind = tag("ListFind");
    t.getIndex = tag("GetIndex");
    t.rowColChange = tag("dg_listall_RowColChange");
    t.chkSelectClick = tag("chk_select_Click");
    t.selectClick = tag("lbl_select_Click");
    t.closeAdodc = tag("Close_Adodc");
    t.editStar = tag("Edit_Star");
    t.setList = tag("SetList");
    t.itemClick = tag("lv_listall_ItemClick");
    t.memberClick = tag("lv_name_ItemClick");
    t.operations = tag("Operations");
    t.searchKeyPress = tag("cbo_search_KeyPress");
    t.reply = tag("lbl_Reply_Click");
    return k;
}

} // namespace

const ListKind& DocumentListKind() {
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
