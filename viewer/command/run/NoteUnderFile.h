// Notes as the user reads them: each under the name of the file it concerns,
// the names in them shown safely for a terminal (errors/ShownNames.h).
#pragma once

#include <string>

// The message as it stands when it names the file already or no file is at
// hand ("" for file); otherwise "file: message". The file's names in it, and
// the names of what a split makes of it, are shown by shownName.
std::string noteUnderFile(const std::string& file, const char* message);
