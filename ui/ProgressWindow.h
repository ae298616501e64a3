// The small window that shows which page a split is at.
#pragma once

#include "HostInterface.h"

extern ADMDialogRef progressDialog;

ASInt32 HOSTCALL progressWindowInit(ADMDialogRef dialog);
