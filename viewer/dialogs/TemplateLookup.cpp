/*
 * Finds a dialog template by its number among a module's resources of the dialog type.
 */
#include "viewer/dialogs/TemplateLookup.h"

#include "viewer/winapi/Resources.h"

const unsigned char* findDialogTemplate(ADMResourceAccess module, ASInt32 templateId, size_t* size)
{
    // Checked before the cast to 16 bits, which would turn 65541 into 5 and find another template.
    if (module == nullptr || templateId < 0 || templateId > 0xFFFF)
        return nullptr;
    return standInFindResource(static_cast<HMODULE>(module), dialogResourceType, static_cast<uint16_t>(templateId), size);
}
