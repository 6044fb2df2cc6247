/*
 * Sets up the shared left pane with the contact list kind.
 */
#include "pages/contacts/form_con_left.h"

#include "pages/contacts/conkind.h"

form_con_left::form_con_left(QWidget* parent)
    : LeftPaneForm(parent, ContactListKind()) {}
