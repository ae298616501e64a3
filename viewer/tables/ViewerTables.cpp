#include "ViewerTables.h"

#include "AcroSupport.h"
#include "AcroView.h"
#include "Core.h"
#include "Documents.h"
#include "QpdfWarnings.h"
#include "SweetPea.h"
#include "ViewerWindows.h"

namespace {

// Tables that plug-ins may import but whose operations this viewer does not
// serve: each is an object of its own, with no operations.
struct UnservedTable {
    const char* name;
};

const UnservedTable unservedTables[] = {
    {"Cos"}, {"PDFEditWrite"}, {"PDFEditRead"}, {"PDSysFont"}, {"PagePDEContent"},
    {"PDSWrite"}, {"PDSRead"}, {"ASExtra"}, {"PDMetadata"},
};

}  // namespace

const std::vector<ASVersion>& viewerTableVersions()
{
    static const std::vector<ASVersion> versions = {0x40000, 0x40005, 0x50000, 0x50001};
    return versions;
}

void offerViewerTables()
{
    keepLibraryWarningsQuiet();
    offerHostTable("AcroSupport", viewerAcroSupportTable(), viewerTableVersions());
    offerHostTable("PDModel", viewerPDModelTable(), viewerTableVersions());
    offerHostTable("AcroView", viewerAcroViewTable(), viewerTableVersions());
    offerHostTable("Win", viewerWinTable(), viewerTableVersions());
    offerHostTable("AcroViewSweetPea", viewerAcroViewSweetPeaTable(), viewerTableVersions());
    for (const UnservedTable& table : unservedTables)
        offerHostTable(table.name, &table, viewerTableVersions());
}
