#include "core/pageregistry.h"
#include "home/registerhome.h"

// Each page subsystem adds its forms here, e.g.
//     forms.add<FormId::form_acc_all, form_acc_all>();
void RegisterPageForms() {
    PageForms& forms = pageForms();
    RegisterHomeForms(forms);
}
