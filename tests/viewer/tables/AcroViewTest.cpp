// The viewer's alerts under memory that runs out: the plug-in's call raises
// the viewer's error, as any call may; no C++ exception reaches the plug-in.
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/AcroView.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace {

class ExhaustedFrontEnd : public FrontEnd {
public:
    void showNote(const char*) override { throw std::bad_alloc(); }
    bool askConfirm(const char*) override { throw std::bad_alloc(); }
};

struct AlertCase {
    const char* name;
    void (*call)(void*);
};

TEST(AcroView, AlertsThatRunOutOfMemoryRaiseTheViewersError)
{
    const AlertCase cases[] = {
        {"note", [](void*) { viewerAcroViewTable()->AVAlertNote("Done!"); }},
        {"confirm", [](void*) { viewerAcroViewTable()->AVAlertConfirm("Open the report?"); }},
    };
    ExhaustedFrontEnd exhausted;
    setFrontEnd(&exhausted);
    for (const AlertCase& c : cases) {
        EXPECT_NE(runInFrame(c.call, nullptr), 0) << c.name;
        EXPECT_EQ(std::string(lastHostError()), outOfMemoryMessage) << c.name;
    }
    setFrontEnd(nullptr);
}

}  // namespace
