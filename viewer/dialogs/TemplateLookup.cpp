#include "TemplateLookup.h"

#include "Resources.h"

namespace {

const int dialogResourceType = 5;   // RT_DIALOG

}  // namespace

const unsigned char* findDialogTemplate(ADMResourceAccess module, ASInt32 templateId, size_t* size)
{
    if (module == nullptr || templateId < 0 || templateId > 0xFFFF)
        return nullptr;
    return standInFindResource(static_cast<HMODULE>(module), dialogResourceType, templateId, size);
}
