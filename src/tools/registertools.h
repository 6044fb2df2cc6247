#pragma once

class PageForms;

// Registers the tools' forms (mail, options) and sets the dialog hooks that the tools build
// (core/pagehooks.h: the label, comment and interface-settings dialogs).
void RegisterTools(PageForms& forms);
