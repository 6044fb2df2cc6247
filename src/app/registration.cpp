/*
 * Fetches the page registry once and hands it to the register function of the home pages, each
 * record kind and the tools.
 */
#include "app/registration.h"

#include "core/pagehooks.h"
#include "core/pageregistry.h"
#include "home/registerhome.h"
#include "pages/accounts/acckind.h"
#include "pages/contacts/conkind.h"
#include "pages/documents/dockind.h"
#include "pages/opportunities/oppkind.h"
#include "pages/schedule/schkind.h"
#include "tools/registertools.h"

void RegisterPageForms() {
    // Must stay a reference: registrations made on a copy would be lost on return.
    PageForms& forms = pageForms();
    RegisterHomeForms(forms);
    RegisterAccountPages(forms);
    RegisterSchedulePages(forms);
    RegisterOpportunityPages(forms);
    RegisterDocumentPages(forms);
    RegisterContactPages(forms);
    RegisterTools(forms);
}
