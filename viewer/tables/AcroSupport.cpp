/*
 * Hands out path objects for the one default file system. Each is a heap copy of a platform path
 * text behind the ASPathName handle; no list of live paths is kept, so the caller must give each
 * back through fileSysReleasePath. A path made from text goes through substitutedPath first, while
 * one acquired from a file copies the file's text as it stands.
 */
#include "viewer/tables/AcroSupport.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Documents.h"
#include "viewer/tables/PathSubstitutes.h"

#include <cstdlib>
#include <cstring>

struct ASFileSysRec {
    int unused;
};

namespace {

ASFileSysRec defaultFileSys;

ASPathName newPathName(const char* text)
{
    char* copy = strdup(text);
    if (copy == nullptr)
        raiseHostError("Out of memory");
    return reinterpret_cast<ASPathName>(copy);
}

ASFileSys HOSTCALL getDefaultFileSys() { return &defaultFileSys; }

ASPathName HOSTCALL fileSysCreatePathName(ASFileSys fileSys, ASAtom pathSpecType, const void* pathText,
                                          const void*)
{
    // A null file system stands for the default one; any other address is refused.
    if (fileSys != nullptr && fileSys != &defaultFileSys)
        raiseHostError("Unknown file system");
    if (pathSpecType != cstringAtom() || pathText == nullptr)
        raiseHostError("Unsupported path type");
    return newPathName(substitutedPath(static_cast<const char*>(pathText)));
}

// On Unix a platform path is already device independent.
char* HOSTCALL fileSysDIPathFromPath(ASFileSys, ASPathName path, ASPathName)
{
    // This is a separate malloc copy that outlives the path, to be freed with free, as hostFree
    // does.
    return path != nullptr ? strdup(reinterpret_cast<const char*>(path)) : nullptr;
}

void HOSTCALL fileSysReleasePath(ASFileSys, ASPathName path) { std::free(path); }

ASPathName HOSTCALL fileAcquirePathName(ASFile file)
{
    if (file == nullptr)
        raiseHostError("The document has no file");
    return newPathName(filePathText(file));
}

const AcroSupportTable acroSupportTableInstance = {
    getDefaultFileSys, fileSysCreatePathName, fileSysDIPathFromPath, fileSysReleasePath, fileAcquirePathName,
};

}  // namespace

const AcroSupportTable* viewerAcroSupportTable() { return &acroSupportTableInstance; }

ASAtom cstringAtom() { return viewerCoreTable()->ASAtomFromString(cstringPathType); }
