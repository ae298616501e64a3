// Where the dialog manager finds a dialog template: among the compiled
// resources of the module that the plug-in's resource access names.
#pragma once

#include "host/boundary/HostInterface.h"

#include <cstddef>

// The template's bytes and their count, or null when the module has none of that number.
const unsigned char* findDialogTemplate(ADMResourceAccess module, ASInt32 templateId, size_t* size);
