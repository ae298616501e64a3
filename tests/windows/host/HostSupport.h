// "AcroSupport" of the Windows test host: the default file system, files and
// path objects. A path object reads as its NUL-terminated Windows path text.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>

const AcroSupportTable* hostAcroSupportTable();

// A file of the default file system at that Windows path, owned by the host.
ASFile hostFile(const char* path);

// The text that a path object holds.
std::string pathText(ASPathName path);

// "/C/dir/file" for "C:\dir\file"; empty when the text has no drive.
std::string deviceIndependentPath(const std::string& windowsPath);
