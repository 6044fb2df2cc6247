/*
 * Builds the error-report tags of a kind's list pages by putting one prefix before a procedure
 * name for each field of ListTags. Only the detail and related click tags also depend on the
 * control names passed in. The result is a plain value that the caller can still change tag by
 * tag.
 */
#include "pages/common/listkind.h"

namespace listpages {

ListTags procedureTags(const QString& prefix, const ListControlNames& names) {
    // Holds prefix by reference, so the lambda must stay inside this call.
    auto tag = [&prefix](const QString& procedure) { return prefix + procedure; };
    ListTags t;
    t.showForm = tag(QStringLiteral("ShowForm"));
    t.initInterface = tag(QStringLiteral("InitInterface"));
    t.view = tag(QStringLiteral("View"));
    t.setQuery = tag(QStringLiteral("SetQuery"));
    t.showDetailOrRelated = tag(QStringLiteral("ShowDetailOrRelated"));
    t.showDetailAndRelated = tag(QStringLiteral("ShowDetailAndRelated"));
    t.moveComplete = tag(QStringLiteral("Adodc1_MoveComplete"));
    t.dblClick = tag(QStringLiteral("dg_listall_DblClick"));
    t.headClick = tag(QStringLiteral("dg_listall_HeadClick"));
    t.keyDown = tag(QStringLiteral("dg_listall_KeyDown"));
    t.mouseDown = tag(QStringLiteral("dg_listall_MouseDown"));
    // With the prefix "P_" and the link name "lbl_accdetail" this gives "P_lbl_accdetail_Click".
    t.detailClick = tag(names.detailLink + QStringLiteral("_Click"));
    t.relatedClick = tag(names.relatedLink + QStringLiteral("_Click"));
    t.listRefresh = tag(QStringLiteral("ListRefresh"));
    t.listFind = tag(QStringLiteral("ListFind"));
    t.getIndex = tag(QStringLiteral("GetIndex"));
    t.rowColChange = tag(QStringLiteral("dg_listall_RowColChange"));
    t.chkSelectClick = tag(QStringLiteral("chk_select_Click"));
    t.selectClick = tag(QStringLiteral("lbl_select_Click"));
    t.closeAdodc = tag(QStringLiteral("Close_Adodc"));
    t.editStar = tag(QStringLiteral("Edit_Star"));
    t.setList = tag(QStringLiteral("SetList"));
    t.itemClick = tag(QStringLiteral("lv_listall_ItemClick"));
    t.memberClick = tag(QStringLiteral("lv_name_ItemClick"));
    t.operations = tag(QStringLiteral("Operations"));
    t.searchKeyPress = tag(QStringLiteral("cbo_search_KeyPress"));
    t.reply = tag(QStringLiteral("lbl_Reply_Click"));
    return t;
}

} // namespace listpages
