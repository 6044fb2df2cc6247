/*
 * Binds the shared list form to the account kind; ListForm supplies the behaviour.
 */
#include "pages/accounts/form_acc_all.h"

#include "pages/accounts/acckind.h"

form_acc_all::form_acc_all(QWidget* parent)
    : ListForm(parent, AccountListKind()) {}
