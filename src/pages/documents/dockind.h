#pragma once

#include "pages/common/listkind.h"

class PageForms;

// The document pages as the last kind of the list-page framework: page 40 (all documents),
// page 41 (documents by tag, with the tag statistics) and the detail page 39. Documents are
// references to files on a member's own computer; the pages show them and open none.
const listpages::ListKind& DocumentListKind();

// Registers the document list, top bar, left pane, detail and related-records forms.
void RegisterDocumentPages(PageForms& forms);
