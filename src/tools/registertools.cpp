#include "tools/registertools.h"

#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "tools/comments/form_reply.h"
#include "tools/mail/form_email.h"

void RegisterTools(PageForms& forms) {
    forms.add<FormId::form_email, form_email>();
    CommentDialog() = ShowCommentDialog;
}
