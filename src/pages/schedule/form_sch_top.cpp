/*
 * Adapts the list pages' top bar to the schedule after the base constructor has built it. The
 * scope labels are replaced by ones without a click action, and the wiring of the search box and
 * the two links is taken off, with only the links connected again behind a test.
 */
#include "pages/schedule/form_sch_top.h"

#include "core/global.h"
#include "core/pagenumbers.h"
#include "pages/common/linklabel.h"
#include "pages/schedule/schkind.h"

#include <QComboBox>

form_sch_top::form_sch_top(QWidget* parent)
    : TopBarForm(parent, ScheduleListKind()) {
    // The scope is the calendar pane's member: the prompt and its caption only show it.
    const QRect selectAt = lbl_Select->geometry();
    const QRect promptAt = lbl_promption->geometry();
    // The old labels take their connections with them when deleted. Their geometry had to be read
    // before this, and the members are pointed at the replacements straight afterwards.
    delete lbl_Select;
    delete lbl_promption;
    lbl_Select = new LinkLabel(QStringLiteral("lbl_Select"), QStringLiteral("查询范围："), this,
                               {Qt::black, {}}, {Qt::black, {}}, false);
    lbl_Select->setGeometry(selectAt);
    lbl_promption = new LinkLabel(QStringLiteral("lbl_promption"), QString(), this,
                                  LinkLabel::blue(), LinkLabel::blue(), false);
    lbl_promption->setGeometry(promptAt);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    // A keyword chosen from the list only fills the box; Enter searches.
    disconnect(cbo_search, &QComboBox::activated, this, nullptr);
    // A null slot removes every connection from this signal to this object, so it must run before
    // the new connections below are made.
    disconnect(lbl_Reply, &LinkLabel::clicked, this, nullptr);
    disconnect(lbl_star, &LinkLabel::clicked, this, nullptr);
    connect(lbl_Reply, &LinkLabel::clicked, this, [this] {
        // Tested at each click, since the current item and page change while the bar lives on.
        if (LinksActive())
            ReplyClicked();
    });
    connect(lbl_star, &LinkLabel::clicked, this, [this] {
        if (LinksActive())
            StarClicked();
    });
}

bool form_sch_top::LinksActive() {
    return g_CurTasID > 0 && (g_PageNo == page::ScheduleDetail || g_PageNo == page::ScheduleDay);
}
