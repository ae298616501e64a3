// Notes as the user reads them: each under the name of the file it concerns.
#pragma once

#include <string>

// The message as it stands when it names the file already or no file is at
// hand ("" for file); otherwise "file: message".
std::string noteUnderFile(const std::string& file, const char* message);
