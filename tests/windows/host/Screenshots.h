// Pictures of dialogs for a person to look at; nothing compares them.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>

// Paints the window, frame included, into a 24-bit BMP file; false on failure.
bool saveWindowPicture(HostWindow window, const std::string& bmpPath);
