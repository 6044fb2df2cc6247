#include "core/pageregistry.h"
#include "pages/accounts/form_acc_detail.h"
#include "pages/accounts/form_acc_related.h"

// Each page subsystem adds its forms here, e.g.
//     forms.add<FormId::form_acc_all, form_acc_all>();
void RegisterPageForms() {
    [[maybe_unused]] PageForms& forms = pageForms();
    forms.add<FormId::form_acc_detail, form_acc_detail>();
    forms.add<FormId::form_acc_related, form_acc_related>();
}
