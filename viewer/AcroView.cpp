/*
 * Fills the viewer's AcroView function table, whose entries hand their calls on to the front end
 * or the document views, with a null text shown as an empty one.
 */
#include "AcroView.h"

#include "Documents.h"
#include "FrontEnd.h"
#include "HostErrors.h"

namespace {

void HOSTCALL alertNote(const char* message) { frontEnd().showNote(message != nullptr ? message : ""); }

ASBool HOSTCALL alertConfirm(const char* question)
{
    return frontEnd().askConfirm(question != nullptr ? question : "") ? 1 : 0;
}

AVDoc HOSTCALL appGetActiveDoc() { return activeDocumentView(); }

PDDoc HOSTCALL docGetPDDoc(AVDoc view)
{
    if (view == nullptr)
        raiseHostError("No document view");
    return documentOfView(view);
}

AcroViewTable makeTable()
{
    // The empty braces zero the table first, so an entry that is not set below is null and not a
    // stray address.
    AcroViewTable table{};
    table.AVAlertNote = alertNote;
    table.AVAlertConfirm = alertConfirm;
    table.AVAppGetActiveDoc = appGetActiveDoc;
    table.AVDocGetPDDoc = docGetPDDoc;
    return table;
}

const AcroViewTable acroViewTableInstance = makeTable();

}  // namespace

const AcroViewTable* viewerAcroViewTable() { return &acroViewTableInstance; }
