// Documents open in the stand-in viewer, kept by libqpdf. A view is what the
// user has open; its document is what the plug-in works on.
#pragma once

#include "host/boundary/HostInterface.h"

// Opens the PDF at an absolute path as a new view and makes it the active one.
// Raises a host error (through the innermost frame) when it cannot be opened.
AVDoc openDocumentView(const char* path);

// Closes the view and its document; the next open view, if any, becomes active.
void closeDocumentView(AVDoc view);

// Raises the error that copying the view's pages would raise when the
// document's permissions forbid assembling it, so that a census refuses what
// a split would.
void refuseForbiddenPageCopies(AVDoc view);

AVDoc activeDocumentView();
// Makes an open view the active one, as bringing its window to the front does.
void activateDocumentView(AVDoc view);
// The number of pages of the active view's document; 0 when no view is open.
ASInt32 activeDocumentPageCount();
PDDoc documentOfView(AVDoc view);

// The platform path text of an open file.
const char* filePathText(ASFile file);

const PDModelTable* viewerPDModelTable();
