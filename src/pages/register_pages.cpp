/*
 * Fills the registry that pageForms() returns with the home, account and contact forms, and hands
 * the list pages AskAndStoreComment as their comment dialog, so that they reach it through a
 * function set at run time.
 */
#include "core/pageregistry.h"
#include "home/registerhome.h"

#include "pages/accounts/acckind.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/accounts/form_acc_related.h"
#include "pages/common/detailform.h"
#include "pages/common/topbar.h"
#include "pages/contacts/conkind.h"

// Each page subsystem adds its forms here, e.g.
//     forms.add<FormId::form_acc_all, form_acc_all>();
void RegisterPageForms() {
    PageForms& forms = pageForms();
    RegisterHomeForms(forms);
    RegisterAccountListPages(forms);
    forms.add<FormId::form_acc_detail, form_acc_detail>();
    forms.add<FormId::form_acc_related, form_acc_related>();
    RegisterContactListPages(forms);
    listpages::SetCommentDialog(AskAndStoreComment);
}
