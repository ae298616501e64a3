// The small window that shows which page a split is at.
#pragma once

#include "host/boundary/HostInterface.h"

// The open progress window; null while none is open.
extern ADMDialogRef progressDialog;
