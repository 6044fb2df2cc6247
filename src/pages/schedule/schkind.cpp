#include "pages/schedule/schkind.h"

#include "core/global.h"
#include "core/pageregistry.h"
#include "pages/schedule/form_sch_day.h"
#include "pages/schedule/form_sch_detail.h"
#include "pages/schedule/form_sch_left.h"
#include "pages/schedule/form_sch_month.h"
#include "pages/schedule/form_sch_related.h"
#include "pages/schedule/form_sch_top.h"
#include "pages/schedule/form_sch_week.h"

using listpages::ListKind;

namespace {

ListKind makeKind() {
    ListKind k;
    k.kind = Kind::Task;
    k.topForm = FormId::form_sch_top;
    k.leftForm = FormId::form_sch_left;
    k.listForm = FormId::form_sch_day;
    k.detailForm = FormId::form_sch_detail;
    k.relatedForm = FormId::form_sch_related;
    k.allPage = 32;
    k.detailPage = 31;
    k.nameColumn = QStringLiteral("tas_subject");
    k.displayName = &g_SchCaption;
    k.iconKey = QStringLiteral("schedule");
    k.endsLeaveNoRecord = true;
    k.names = {QStringLiteral("lbl_schedule"),   QStringLiteral("txt_schedule"),
               QStringLiteral("lbl_sch_detail"), QStringLiteral("lbl_sch_related"),
               QStringLiteral("img_schedule"),   QStringLiteral("Lbl_select_label")};

    listpages::ListTags& t = k.tags;
    t.showForm = QStringLiteral("Schedule  Err_ShowForm");
    t.initInterface = QStringLiteral("Schedule  Err_InitInterface");
    t.view = QStringLiteral("Schedule  Err_View");
    t.setQuery = QStringLiteral("Schedule  Err_SetQuery");
    t.showDetailOrRelated = QStringLiteral("Schedule  Err_ShowDetailOrRelated");
    t.showDetailAndRelated = QStringLiteral("Schedule  Err_ShowDetailAndRelated");
    t.moveComplete = QStringLiteral("Schedule  Err_Adodc1_MoveComplete");
    t.dblClick = QStringLiteral("Schedule  Err_dg_listall_DblClick");
    t.headClick = QStringLiteral("Schedule  Err_dg_listall_HeadClick");
    t.keyDown = QStringLiteral("Schedule  Err_dg_listall_KeyDown");
    t.mouseDown = QStringLiteral("Schedule  Err_dg_listall_MouseMove");
    t.detailClick = QStringLiteral("Schedule  Err_lbl_sch_detail_Click");
    t.relatedClick = QStringLiteral("Schedule  Err_lbl_sch_related_Click");
    t.listRefresh = QStringLiteral("Schedule  Err_ListRefresh");
    t.listFind = QStringLiteral("Schedule  Err_ListFind");
    t.getIndex = QStringLiteral("Schedule  Err_GetIndex");
    t.rowColChange = QStringLiteral("Schedule  Err_dg_listall_RowColChange");
    t.chkSelectClick = QStringLiteral("Schedule  Err_chk_select_Click");
    t.selectClick = QStringLiteral("Schedule  Err_lbl_select_Click");
    t.closeAdodc = QStringLiteral("Schedule  Err_Close_Adodc");
    t.editStar = QStringLiteral("Schedule  Err_Edit_Star");
    t.setList = QStringLiteral("Schedule  Err_SetList");
    t.itemClick = QStringLiteral("Schedule  Err_lv_listall_ItemClick");
    t.memberClick = QStringLiteral("Schedule  Err_lv_name_ItemClick");
    t.operations = QStringLiteral("Schedule  Err_cbo_operation_Click");
    t.searchKeyPress = QStringLiteral("Schedule  Err_cbo_search_KeyPress");
    t.reply = QStringLiteral("Schedule  Err_lbl_Reply_Click");
    return k;
}

} // namespace

const ListKind& ScheduleListKind() {
    static const ListKind kind = makeKind();
    return kind;
}

void RegisterSchedulePages(PageForms& forms) {
    forms.add<FormId::form_sch_day, form_sch_day>();
    forms.add<FormId::form_sch_top, form_sch_top>();
    forms.add<FormId::form_sch_left, form_sch_left>();
    forms.add<FormId::form_sch_week, form_sch_week>();
    forms.add<FormId::form_sch_month, form_sch_month>();
    forms.add<FormId::form_sch_detail, form_sch_detail>();
    forms.add<FormId::form_sch_related, form_sch_related>();
}
