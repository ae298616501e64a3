#include "viewer/command/run/NoteUnderFile.h"

#include <cstring>

std::string noteUnderFile(const std::string& file, const char* message)
{
    if (file.empty() || std::strstr(message, file.c_str()) != nullptr)
        return message;
    return file + ": " + message;
}
