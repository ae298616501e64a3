// The dialog-template reader over any bytes, in both template forms.
#include "viewer/dialogs/DialogTemplate.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact copy, so that a read one byte past the end is caught.
    std::vector<unsigned char> bytes(data, data + size);
    DialogTemplate dialog;
    if (!parseDialogTemplate(bytes.data(), bytes.size(), dialog))
        return 0;
    for (const TemplateItem& item : dialog.items) {
        isTabStop(item);
        isVisible(item);
        isEnabled(item);
        isAutomaticCheckBox(item);
        isDefaultPushButton(item);
        textAlign(item);
    }
    return 0;
}
