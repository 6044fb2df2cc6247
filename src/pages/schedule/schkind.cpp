/*
 * Describes the schedule's day list to the shared list framework and ties the schedule's form ids
 * to their classes. The description is built once, on first use, and then shared by reference.
 */
#include "pages/schedule/schkind.h"

#include "core/global.h"
#include "core/pagenumbers.h"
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
    k.allPage = page::ScheduleDay;
    k.detailPage = page::ScheduleDetail;
    k.nameColumn = QStringLiteral("tas_subject");
    // The address is stored, not the text, so a later change of g_SchCaption is seen through it.
    k.displayName = &g_SchCaption;
    k.iconKey = QStringLiteral("schedule");
    k.paneColor = QColor(0xC0, 0xC0, 0xFF); // lilac
    k.endsLeaveNoRecord = true;
    k.reading = Reading::Cache;
    k.names = {QStringLiteral("lbl_schedule"),   QStringLiteral("txt_schedule"),
               QStringLiteral("lbl_sch_detail"), QStringLiteral("lbl_sch_related"),
               QStringLiteral("img_schedule"),   QStringLiteral("Lbl_select_label")};

    // Needs k.names filled in first, as the tags are made from them. The two assignments below
    // then replace single tags and so must come after it.
    k.tags = listpages::procedureTags(QStringLiteral("Schedule  Err_"), k.names);
    k.tags.mouseDown = QStringLiteral("Schedule  Err_dg_listall_MouseMove");
    k.tags.operations = QStringLiteral("Schedule  Err_cbo_operation_Click");
    return k;
}

} // namespace

const ListKind& ScheduleListKind() {
    // Initialised on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const ListKind kind = makeKind();
    return kind;
}

void RegisterSchedulePages(PageForms& forms) {
    // The id and the class must match: the period views look up form_sch_left by its id and cast
    // it to that class.
    forms.add<FormId::form_sch_day, form_sch_day>();
    forms.add<FormId::form_sch_top, form_sch_top>();
    forms.add<FormId::form_sch_left, form_sch_left>();
    forms.add<FormId::form_sch_week, form_sch_week>();
    forms.add<FormId::form_sch_month, form_sch_month>();
    forms.add<FormId::form_sch_detail, form_sch_detail>();
    forms.add<FormId::form_sch_related, form_sch_related>();
}
