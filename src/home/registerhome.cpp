/*
 * Adds the index and import forms under their ids and hands the registry the scope dialog's Choose
 * function.
 */
#include "home/registerhome.h"

#include "core/pageregistry.h"
#include "home/form_dataio.h"
#include "home/form_index.h"
#include "home/form_scope.h"

void RegisterHomeForms(PageForms& forms) {
    forms.add<FormId::form_index, form_index>();
    forms.add<FormId::form_dataio, form_dataio>();
    forms.setScopeDialog(&form_scope::Choose);
}
