// "PDModel" of the Windows test host: a document is a list of pages in memory,
// each a media box and the number of the source page it came from. Saving
// records what was asked and writes a small text file at the path, so that the
// outputs stand on the Wine drive.
#pragma once

#include "host/boundary/HostInterface.h"

#include <string>
#include <vector>

const PDModelTable* hostPDModelTable();

// A document opened from the file at that Windows path, one page per media
// box; the host owns it.
PDDoc openHostDocument(const char* path, const std::vector<ASFixedRect>& mediaBoxes);

struct SavedDocument {
    std::string path;
    uint16_t saveFlags;
    std::vector<int> sourcePages;       // 1-based, in the document's page order
    std::vector<uint16_t> insertFlags;  // the flags each page was inserted with
};
const std::vector<SavedDocument>& savedDocuments();

// What PDDocSave writes for a document whose pages came from these source pages.
std::string savedFileText(const std::vector<int>& sourcePages);

struct DocumentCounts {
    int created;          // by PDDocCreate
    int createdClosed;    // of those, closed with PDDocClose
    int hostClosed;       // attempts to close a document the host opened
    int holds;            // PDDocAcquire calls not yet released
};
DocumentCounts documentCounts();
