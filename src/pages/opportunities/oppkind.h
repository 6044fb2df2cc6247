#pragma once

#include "pages/common/listkind.h"

class PageForms;

// The opportunity pages as a kind of the list-page framework: pages 3 (all opportunities, also
// the keyword search's result), 4-10 (classification) and 45-53 (time statistics: new,
// followed-up and ending opportunities by day, week and month), with the detail page 2.
const listpages::ListKind& OpportunityListKind();

// Registers the opportunity pages' forms: top bar, left pane, list, detail and related form.
void RegisterOpportunityPages(PageForms& forms);
