#include "tools/registertools.h"

#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "pages/common/tagpicker.h"
#include "tools/labels/form_print.h"
#include "tools/settings/form_app_setting.h"
#include "tools/settings/form_option.h"
#include "tools/settings/form_setting.h"

void RegisterTools(PageForms& forms) {
    forms.add<FormId::form_setting, form_setting>();
    LabelPrintDialog() = &form_print::Open;
    InterfaceSettingsDialog() = &form_app_setting::Open;
    SetOptionEditor(&form_option::Edit);
}
