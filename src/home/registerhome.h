#pragma once

class PageForms;

// Registers the home page (page 1), the import page (page 44) and the query-scope dialog.
void RegisterHomeForms(PageForms& forms);
