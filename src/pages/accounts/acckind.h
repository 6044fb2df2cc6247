#pragma once

#include "pages/common/listkind.h"

class PageForms;

// The account pages as a kind of the list-page framework: pages 12 (all accounts), 13-18 and 20
// (classification) and 54-59 (time statistics), with the detail page 11.
const listpages::ListKind& AccountListKind();

// Registers the account pages' forms: top bar, left pane, list, detail and related form.
void RegisterAccountPages(PageForms& forms);
