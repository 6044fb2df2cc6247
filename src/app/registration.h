#pragma once

// Registers what every layer has built: the home and import pages, each kind's page forms, the
// tools' forms, and the dialog hooks (core/pagehooks.h) that a lower layer calls on a higher one.
// The program calls it once before the main window loads; tests that need the whole program do
// the same.
void RegisterPageForms();
