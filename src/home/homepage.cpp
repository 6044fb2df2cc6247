#include "home/homepage.h"

#include "core/dispatcher.h"
#include "core/global.h"
#include "core/pagehistory.h"
#include "core/pagenumbers.h"
#include "core/pageregistry.h"
#include "platform/grid/adodc.h"

namespace home_page {

namespace {

struct RowCaption {
    const char* prefix;
    const QString* kind;
};

template <class Interface> Interface* existingAs(FormId id) {
    return dynamic_cast<Interface*>(pageForms().existing(id));
}

} // namespace

bool IsColouredLink(int index) {
    return index >= kFirstLink && index <= kLastLink && index != ImportMember &&
           index != ImportTeam && index != ExportTeam;
}

int StatisticPage(int index) {
    if (index < FirstStatistic || index > kLastLink)
        return 0;
    const int frame = (index - FirstStatistic) / kStatisticRows; // 0 month, 1 week, 2 day
    const int row = (index - FirstStatistic) % kStatisticRows;
    const int period = 2 - frame;
    return page::OppAddedByDay + 3 * row + period;
}

QString StatisticCaption(int index) {
    if (index < FirstStatistic || index > kLastLink)
        return {};
    static const RowCaption rows[kStatisticRows] = {
        {"新增的", &g_OppCaption}, {"跟进的", &g_OppCaption}, {"结束的", &g_OppCaption},
        {"新增的", &g_AccCaption}, {"跟进的", &g_AccCaption}, {"新增的", &g_ConCaption},
        {"跟进的", &g_ConCaption},
    };
    const RowCaption& r = rows[(index - FirstStatistic) % kStatisticRows];
    return QString::fromUtf8(r.prefix) + *r.kind;
}

void OpenStatisticPage(int index) {
    const int page = StatisticPage(index);
    if (page == 0 || !PageAvailable(page))
        return;
    // With one member chosen, the page lists that member's records, as the left panes' links do;
    // without the condition it listed the whole team under a top bar naming one member.
    QString condition;
    if (const auto kind = ScopeKindOfPage(page))
        condition = MemberScopeCondition(*kind).value_or(QString());
    G_VIEW(view_mode::Record, page, condition, 0, TodayDate(), 0, g_SelectScope, g_SelectEmail);
}

HomePageSearchTarget* TopBarOf(SearchOption option) {
    FormId id = FormId::form_con_top;
    switch (option) {
    case SearchOption::Contacts:
        break;
    case SearchOption::Accounts:
        id = FormId::form_acc_top;
        break;
    case SearchOption::Opportunities:
        id = FormId::form_opp_top;
        break;
    case SearchOption::Schedule:
        id = FormId::form_sch_top;
        break;
    case SearchOption::Documents:
        id = FormId::form_doc_top;
        break;
    case SearchOption::Internet:
        return nullptr;
    }
    // The search shows the kind's result page, so the top bar is made when it is not there yet.
    return dynamic_cast<HomePageSearchTarget*>(pageForms().form(id));
}

void CloseDataControls() {
    static constexpr FormId kOrder[] = {
        FormId::form_acc_all,     FormId::form_acc_related, FormId::form_con_all,
        FormId::form_con_related, FormId::form_opp_all,     FormId::form_opp_related,
        FormId::form_doc_all,     FormId::form_doc_related, FormId::form_sch_day,
        FormId::form_sch_related, FormId::form_sch_week,    FormId::form_sch_month,
    };
    for (FormId id : kOrder) {
        PageForm* form = pageForms().existing(id);
        if (auto* owner = dynamic_cast<DataControlForm*>(form)) {
            owner->Close_Adodc();
        } else if (auto* widget = dynamic_cast<QObject*>(form)) {
            // A form without a Close_Adodc of its own: its data controls are let go directly.
            for (Adodc* control : widget->findChildren<Adodc*>())
                control->close();
        }
    }
}

void RefreshScopePrompts() {
    for (FormId id :
         {FormId::form_opp_top, FormId::form_acc_top, FormId::form_con_top, FormId::form_doc_top}) {
        if (auto* form = existingAs<InterfaceForm>(id))
            form->InitInterface();
    }
}

} // namespace home_page
