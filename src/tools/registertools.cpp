#include "tools/registertools.h"

#include "core/pageregistry.h"

void RegisterTools(PageForms& forms) {
    (void)forms; // each tool adds its registration here
}
