#pragma once

#include "pages/common/listkind.h"

class PageForms;

// The schedule pages: the day list (page 32, and hidden the cursor of the item page 31) on the
// shared list framework, beside the calendar pane and the top bar.
const listpages::ListKind& ScheduleListKind();

// Registers the schedule page forms.
void RegisterSchedulePages(PageForms& forms);
