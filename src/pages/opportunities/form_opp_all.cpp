/*
 * Sets up the shared list form with the opportunity list kind.
 */
#include "pages/opportunities/form_opp_all.h"

#include "pages/opportunities/oppkind.h"

form_opp_all::form_opp_all(QWidget* parent)
    : ListForm(parent, OpportunityListKind()) {}
