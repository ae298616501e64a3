// What a person does to the viewer, as the steps that runViewerCommand
// (errors/HostErrors.h) runs inside the viewer's frame; each takes its
// handle as the step's data.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>

// Presses the AVToolButton that `button` is.
void pressStep(void* button);

// Chooses the AVMenuItem that `item` is.
void chooseStep(void* item);

// Opens the file at `path` as the active view; null when it could not be
// opened, after the viewer has said why.
AVDoc openViewAsUser(const std::string& path);
