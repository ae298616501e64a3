// Calling the stand-in viewer's operations from tests. A failing operation
// jumps to the innermost frame, so calls that may fail run inside the viewer's
// command frame; the lambdas given here must hold no objects with destructors.
#pragma once

#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Documents.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline const PDModelTable& pd() { return *viewerPDModelTable(); }

// Runs the call in the viewer's command frame; gives the message of the error
// it raised, or "" when it raised none.
template <class Call>
std::string hostError(Call call)
{
    bool done = runViewerCommand([](void* data) { (*static_cast<Call*>(data))(); }, &call);
    return done ? std::string() : std::string(lastHostError());
}

// Opens the file as a view and gives its document; null when it raised an error.
inline PDDoc openSource(const std::string& path, AVDoc* view = nullptr)
{
    AVDoc opened = nullptr;
    const char* text = path.c_str();
    if (!hostError([&] { opened = openDocumentView(text); }).empty())
        return nullptr;
    if (view != nullptr)
        *view = opened;
    return documentOfView(opened);
}

// Appends the source's pages at these zero-based indexes to a new document.
inline PDDoc copyPages(PDDoc source, const std::vector<ASInt32>& indexes, uint16_t insertFlags)
{
    PDDoc target = nullptr;
    EXPECT_EQ(hostError([&] {
                  target = pd().PDDocCreate();
                  for (ASInt32 index : indexes)
                      pd().PDDocInsertPages(target, PDLastPage, source, index, 1, insertFlags, nullptr, nullptr,
                                            nullptr, nullptr);
              }),
              "");
    return target;
}

// Saves with the flags the plug-in uses; gives the error message or "".
inline std::string saveAs(PDDoc doc, const std::string& path, uint16_t saveFlags = 49)
{
    const char* text = path.c_str();
    return hostError([&] {
        pd().PDDocSave(doc, saveFlags, reinterpret_cast<ASPathName>(const_cast<char*>(text)), nullptr, nullptr,
                       nullptr);
    });
}
