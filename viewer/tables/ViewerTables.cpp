#include "viewer/tables/ViewerTables.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/dialogs/SweetPea.h"
#include "viewer/dialogs/ViewerWindows.h"
#include "viewer/pdf/document/QpdfWarnings.h"
#include "viewer/tables/AcroSupport.h"
#include "viewer/tables/AcroView.h"
#include "viewer/tables/Core.h"
#include "viewer/tables/Documents.h"

namespace {

// Tables that plug-ins may import but whose operations this viewer does not
// serve: each is an object of its own, with no operations.
struct UnservedTable {
    char nothing;
};
const UnservedTable unservedTables[hostTableCount] = {};

// The table this viewer serves under that name, or its unserved object.
const void* servedTable(int index)
{
    switch (index) {
    case acroSupportTable:
        return viewerAcroSupportTable();
    case pdModelTable:
        return viewerPDModelTable();
    case acroViewTable:
        return viewerAcroViewTable();
    case winTable:
        return viewerWinTable();
    case acroViewSweetPeaTable:
        return viewerAcroViewSweetPeaTable();
    default:
        return &unservedTables[index];
    }
}

// "PDModel" is offered also at the version that tells user units.
std::vector<ASVersion> versionsOf(int index)
{
    std::vector<ASVersion> versions = viewerTableVersions();
    if (index == pdModelTable)
        versions.push_back(PDModelUserUnitVersion);
    return versions;
}

}  // namespace

const std::vector<ASVersion>& viewerTableVersions()
{
    static const std::vector<ASVersion> versions = {0x40000, 0x40005, 0x50000, 0x50001};
    return versions;
}

void offerViewerTables()
{
    keepLibraryWarningsQuiet();
    for (int i = 0; i < hostTableCount; ++i)
        offerHostTable(hostTableNames[i], servedTable(i), versionsOf(i));
}
