/*
 * Sets up the shared top bar with the opportunity list kind.
 */
#include "pages/opportunities/form_opp_top.h"

#include "pages/opportunities/oppkind.h"

form_opp_top::form_opp_top(QWidget* parent)
    : TopBarForm(parent, OpportunityListKind()) {}
