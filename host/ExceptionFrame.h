// The plug-in's side of a host exception frame.
#pragma once

#include "host/boundary/HostInterface.h"

// Runs step(data) inside a frame of the plug-in's own, so that a host error
// raised in it stops here: false, with the error's code in errorCode, when one
// was. The frames of step must hold nothing with a destructor.
bool runGuarded(void (*step)(void* data), void* data, ASInt32& errorCode);
