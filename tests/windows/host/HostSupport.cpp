/*
 * Gives the plug-in file-system handles, files and path objects through the AcroSupport table. A
 * path object is a heap copy of the text behind an opaque pointer: newPathObject makes it,
 * pathText reads it and releasePath frees it. Files sit in a deque that is only appended to, so an
 * ASFile keeps its address.
 */
#include "tests/windows/host/HostSupport.h"

#include "host/boundary/BoundaryNames.h"
#include "tests/windows/host/HostCore.h"

#include <cstdlib>
#include <cstring>
#include <deque>

struct ASFileRec {
    std::string path;
};

namespace {

int defaultFileSys;  // only its address is handed out
std::deque<ASFileRec> files;

ASFileSys defaultFileSysHandle() { return reinterpret_cast<ASFileSys>(&defaultFileSys); }

// Null also stands for the default file system.
bool isDefaultFileSys(ASFileSys fileSys) { return fileSys == nullptr || fileSys == defaultFileSysHandle(); }

ASPathName newPathObject(const char* text)
{
    // Allocated with new[], which releasePath must match with delete[].
    char* copy = new char[std::strlen(text) + 1];
    std::strcpy(copy, text);
    return reinterpret_cast<ASPathName>(copy);
}

ASFileSys HOSTCALL getDefaultFileSys() { return defaultFileSysHandle(); }

ASPathName HOSTCALL createPathName(ASFileSys fileSys, ASAtom pathSpecType, const void* pathText, const void*)
{
    if (!isDefaultFileSys(fileSys))
        raiseHostError(2, "ASFileSysCreatePathName: not the default file system");
    // The cast of pathText to char text below holds only for this path type.
    if (pathSpecType != hostAtom(cstringPathType))
        raiseHostError(2, "ASFileSysCreatePathName: path type other than Cstring");
    return newPathObject(static_cast<const char*>(pathText));
}

char* HOSTCALL diPathFromPath(ASFileSys, ASPathName path, ASPathName)
{
    std::string text = deviceIndependentPath(pathText(path));
    if (text.empty())
        return nullptr;
    // Given back through ASfree, which is free().
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    // The extra byte carries the terminating NUL.
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

void HOSTCALL releasePath(ASFileSys, ASPathName path) { delete[] reinterpret_cast<char*>(path); }

ASPathName HOSTCALL fileAcquirePathName(ASFile file) { return newPathObject(file->path.c_str()); }

const AcroSupportTable acroSupportTableInstance = {
    getDefaultFileSys, createPathName, diPathFromPath, releasePath, fileAcquirePathName,
};

}  // namespace

const AcroSupportTable* hostAcroSupportTable() { return &acroSupportTableInstance; }

ASFile hostFile(const char* path)
{
    files.push_back({path});
    return &files.back();
}

std::string pathText(ASPathName path) { return reinterpret_cast<const char*>(path); }

std::string deviceIndependentPath(const std::string& windowsPath)
{
    // The length test guards the index. Text without a colon in second place, such as
    // "\\server\share", gives an empty result, which diPathFromPath turns into null.
    if (windowsPath.size() < 2 || windowsPath[1] != ':')
        return std::string();
    // "C:\a\b" first becomes "/C\a\b"; the loop then turns the backslashes, giving "/C/a/b".
    std::string text = "/" + windowsPath.substr(0, 1) + windowsPath.substr(2);
    for (char& c : text) {
        if (c == '\\')
            c = '/';
    }
    return text;
}
