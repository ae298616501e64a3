// The reader of a module's compiled resources over any bytes: the look-ups the
// plug-in makes (its tool-button bitmap and its two dialog templates), and the
// templates found read as the dialog manager reads them.
#include "resources/ResourceNumbers.h"
#include "viewer/dialogs/DialogTemplate.h"
#include "viewer/winapi/Modules.h"
#include "viewer/winapi/Resources.h"

#include <cstdint>

namespace {

const uint16_t dialogTemplates[] = {OptionsDialogTemplate, ProgressWindowTemplate};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StandInModule module{nullptr, "fuzz", {data, data + size}};
    auto handle = reinterpret_cast<HMODULE>(&module);
    // As LoadImageA reads it, without keeping it for the rest of the process.
    size_t iconSize = 0;
    const unsigned char* icon = standInFindResource(handle, bitmapResourceType, ToolIconResource, &iconSize);
    StandInBitmap bitmap;
    if (icon != nullptr)
        readBitmapShape(icon, iconSize, &bitmap);
    for (uint16_t id : dialogTemplates) {
        size_t templateSize = 0;
        const unsigned char* bytes = standInFindResource(handle, dialogResourceType, id, &templateSize);
        DialogTemplate dialog;
        if (bytes != nullptr)
            parseDialogTemplate(bytes, templateSize, dialog);
    }
    return 0;
}
