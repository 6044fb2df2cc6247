/*
 * Binds the shared left pane to the account kind, which supplies its links.
 */
#include "pages/accounts/form_acc_left.h"

#include "pages/accounts/acckind.h"

form_acc_left::form_acc_left(QWidget* parent)
    : LeftPaneForm(parent, AccountListKind()) {}
