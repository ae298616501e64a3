/*
 * Keeps the list of open views and which one is active, each view holding the handle of a document
 * in the registry. Opening makes the document first and then its view; closing removes the view
 * first and then gives up the document. Handles are checked by looking their address up in the
 * list.
 */
#include "viewer/tables/Documents.h"

#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/pdf/write/Encryption.h"
#include "viewer/tables/DocumentRegistry.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

struct AVDocRec {
    PDDoc doc;
};

namespace {

// Open views in the order they were opened.
std::vector<std::unique_ptr<AVDocRec>>& views()
{
    static std::vector<std::unique_ptr<AVDocRec>> open;
    return open;
}

AVDoc activeView = nullptr;

std::vector<std::unique_ptr<AVDocRec>>::iterator findView(AVDoc view)
{
    return std::find_if(views().begin(), views().end(),
                        [view](const std::unique_ptr<AVDocRec>& open) { return open.get() == view; });
}

}  // namespace

AVDoc openDocumentView(const char* path)
{
    AVDoc view = nullptr;
    atBoundary([&] {
        // Room is made before the document is opened, so that growing the list cannot fail
        // afterwards.
        views().reserve(views().size() + 1);
        PDDoc doc = openDocument(path);
        openedDocument(doc).heldByView = true;
        views().push_back(std::make_unique<AVDocRec>(AVDocRec{doc}));
        view = views().back().get();
        if (openedDocument(doc).pdf->repaired)
            frontEnd().showNote((std::string(path) + ": the file was damaged and has been repaired").c_str());
    });
    // Set only once the opening has succeeded; until then the earlier view stays active.
    activeView = view;
    return view;
}

void closeDocumentView(AVDoc view)
{
    auto found = findView(view);
    if (found == views().end())
        return;
    // Taken now, because erasing the view's entry destroys the record.
    PDDoc doc = view->doc;
    found = views().erase(found);
    // With A, B and C open, closing an active B activates C; closing an active C, the last,
    // activates B. Closing an inactive view changes nothing here.
    if (activeView == view)
        activeView = found != views().end() ? found->get() : views().empty() ? nullptr : views().back().get();
    closeDocument(doc);
}

void refuseForbiddenPageCopies(AVDoc view)
{
    PDDoc doc = documentOfView(view);
    atBoundary([&] { refuseForbiddenAssembly(*openedDocument(doc).pdf); });
}

AVDoc activeDocumentView() { return activeView; }

void activateDocumentView(AVDoc view)
{
    if (findView(view) != views().end())
        activeView = view;
}

ASInt32 activeDocumentPageCount()
{
    return activeView != nullptr ? viewerPDModelTable()->PDDocGetNumPages(activeView->doc) : 0;
}

PDDoc documentOfView(AVDoc view)
{
    // The lookup compares addresses only, so a closed view's handle is refused without being read.
    if (findView(view) == views().end())
        raiseHostError("The document view is not open");
    return view->doc;
}

const char* filePathText(ASFile file) { return file != nullptr ? file->path.c_str() : ""; }
