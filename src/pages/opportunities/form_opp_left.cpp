/*
 * Sets up the shared left pane with the opportunity list kind.
 */
#include "pages/opportunities/form_opp_left.h"

#include "pages/opportunities/oppkind.h"

form_opp_left::form_opp_left(QWidget* parent)
    : LeftPaneForm(parent, OpportunityListKind()) {}
