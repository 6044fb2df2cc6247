/*
 * Connects the tools to the core: two pages go into the form registry under their ids, while the
 * dialogs become functions stored in hooks, so a hook called before RegisterTools has run does not
 * reach them.
 */
#include "tools/registertools.h"

#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "pages/common/tagpicker.h"
#include "tools/comments/form_reply.h"
#include "tools/labels/form_print.h"
#include "tools/mail/form_email.h"
#include "tools/settings/form_app_setting.h"
#include "tools/settings/form_option.h"
#include "tools/settings/form_setting.h"

void RegisterTools(PageForms& forms) {
    forms.add<FormId::form_email, form_email>();
    forms.add<FormId::form_setting, form_setting>();
    CommentDialog() = ShowCommentDialog;
    LabelPrintDialog() = &form_print::Open;
    InterfaceSettingsDialog() = &form_app_setting::Open;
    SetOptionEditor(&form_option::Edit);
}
