/*
 * Binds the shared top bar to the account kind; TopBarForm supplies the behaviour.
 */
#include "pages/accounts/form_acc_top.h"

#include "pages/accounts/acckind.h"

form_acc_top::form_acc_top(QWidget* parent)
    : TopBarForm(parent, AccountListKind()) {}
