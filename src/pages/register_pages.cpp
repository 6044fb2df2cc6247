#include "core/pageregistry.h"

// Each page subsystem adds its forms here, e.g.
//     forms.add<FormId::form_acc_all, form_acc_all>();
void RegisterPageForms() {
    [[maybe_unused]] PageForms& forms = pageForms();
}
