// The documents the stand-in viewer has open, behind the handles the plug-in
// holds: each a PDF document with the file it was opened from and who holds it.
// Everything here may throw; the tables call it inside atBoundary.
#pragma once

#include "host/boundary/HostInterface.h"
#include "viewer/pdf/document/QpdfDocument.h"

#include <memory>
#include <string>
#include <vector>

struct ASFileRec {
    std::string path;   // absolute platform path text
};

struct PDPageRec {
    PDDoc doc;
    ASInt32 index;
};

struct PDDocRec {
    std::shared_ptr<QpdfDocument> pdf;
    std::unique_ptr<ASFileRec> file;   // null for a document made by PDDocCreate
    bool heldByView = false;           // closed with its view, never by PDDocClose
    int holds = 0;                     // PDDocAcquire calls not yet released
    bool closing = false;              // closed while held: goes when the last hold is released
    bool copyFailed = false;           // the library failed while copying pages into it
    bool saved = false;                // made by PDDocCreate and saved
};

// Opens the PDF at the path; throws with a message that names the path and the reason.
PDDoc openDocument(const char* path);
PDDoc createDocument();
// Gives up the viewer's hold; documents that pages were copied into keep theirs.
// A document that is held stays open until its last hold is released.
void closeDocument(PDDoc doc);
// Documents made by PDDocCreate that are still open.
int createdDocumentsOpen();
void holdDocument(PDDoc doc);
void releaseDocument(PDDoc doc);

// The open document behind a handle; throws for one that is not open.
PDDocRec& openedDocument(PDDoc doc);

// The files of the open documents.
std::vector<std::string> openFilePaths();
// The file an open document was read from; empty when there is none.
std::string filePathOf(const QpdfDocument& pdf);
