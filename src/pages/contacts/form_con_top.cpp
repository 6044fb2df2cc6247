/*
 * Builds the contact pages' top bar by handing TopBarForm the contact list kind.
 */
#include "pages/contacts/form_con_top.h"

#include "pages/contacts/conkind.h"

form_con_top::form_con_top(QWidget* parent)
    : TopBarForm(parent, ContactListKind()) {}
