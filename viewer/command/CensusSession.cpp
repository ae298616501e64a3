#include "CensusSession.h"

#include "CensusJson.h"
#include "CensusNote.h"
#include "FrontEnd.h"

#include <cstdio>

namespace {

// Takes the census note for the session; every other note goes to the user.
class CensusCatcher : public FrontEnd {
public:
    CensusCatcher() { setFrontEnd(this); }
    ~CensusCatcher() override { setFrontEnd(nullptr); }
    CensusCatcher(const CensusCatcher&) = delete;
    CensusCatcher& operator=(const CensusCatcher&) = delete;

    bool counted = false;
    std::string note;
    Census census;

    void showNote(const char* message) override
    {
        if (!counted && parseCensusNote(message, census)) {
            counted = true;
            note = message;
        } else {
            user.showNote(message);
        }
    }
    bool askConfirm(const char* question) override { return user.askConfirm(question); }

private:
    ScriptedFrontEnd user{false};
};

bool countFile(const std::string& file, bool json, bool first, const CensusSteps& viewer)
{
    if (!viewer.openFile(file))
        return false;
    CensusCatcher catcher;
    bool commandEnded = viewer.chooseCensusItem();
    viewer.closeFile();
    if (!catcher.counted)
        return false;
    if (json)
        std::printf("%s\n", censusJson(catcher.census).c_str());
    else
        std::printf("%s%s\n", first ? "" : "\n", catcher.note.c_str());
    std::fflush(stdout);
    return commandEnded;
}

}  // namespace

bool runCensusSession(const std::vector<std::string>& files, bool json, const CensusSteps& viewer)
{
    bool allCounted = true;
    bool first = true;
    for (const std::string& file : files) {
        bool counted = countFile(file, json, first, viewer);
        first = first && !counted;
        allCounted = counted && allCounted;
    }
    return allCounted;
}
