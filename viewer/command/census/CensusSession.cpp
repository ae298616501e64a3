#include "viewer/command/census/CensusSession.h"

#include "viewer/command/census/CensusJson.h"
#include "viewer/command/census/CensusNote.h"
#include "viewer/command/run/NoteUnderFile.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/pdf/source/FailedAllocations.h"

#include <cstdio>
#include <new>

namespace {

// Takes the census note for the session; every other note goes to the user,
// under the name of the file counted.
class CensusCatcher : public FrontEnd {
public:
    explicit CensusCatcher(const std::string& file) : file(file) { setFrontEnd(this); }
    ~CensusCatcher() override { setFrontEnd(nullptr); }
    CensusCatcher(const CensusCatcher&) = delete;
    CensusCatcher& operator=(const CensusCatcher&) = delete;

    bool counted = false;
    std::string note;
    Census census;
    std::string lastNote;   // of the others, as the user reads it

    void showNote(const char* message) override
    {
        if (!counted && parseCensusNote(message, census)) {
            counted = true;
            note = message;
        } else {
            lastNote = noteUnderFile(file, message);
            user.showNote(lastNote.c_str());
        }
    }
    bool askConfirm(const char* question) override { return user.askConfirm(question); }

private:
    std::string file;
    ScriptedFrontEnd user{false};
};

void printCensus(const CensusCatcher& catcher, bool json, bool first)
{
    if (json)
        std::printf("%s\n", censusJson(catcher.census).c_str());
    else
        std::printf("%s%s\n", first ? "" : "\n", shownCensusNote(catcher.note).c_str());
    std::fflush(stdout);
}

bool censusOf(CensusCatcher& catcher, const std::string& file, bool json, bool first, const CensusSteps& viewer)
{
    unsigned long mark = failedAllocations();
    if (!viewer.openFile(file))
        return false;
    bool commandEnded = viewer.chooseCensusItem();
    viewer.closeFile();
    if (!catcher.counted)
        return false;
    try {
        // libqpdf may have read a page as damaged when memory ran out.
        requireNoFailedAllocationSince(mark);
        printCensus(catcher, json, first);
    } catch (const std::bad_alloc&) {
        // After the file is closed, outside any viewer call: the note is
        // this file's all the same, and the census void.
        catcher.counted = false;
        catcher.showNote(outOfMemoryMessage);
        return false;
    }
    return commandEnded;
}

// A file that gives no census still gets its JSON object, with the note that
// said why, so that a script reading the objects accounts for every file.
bool countFile(const std::string& file, bool json, bool first, const CensusSteps& viewer)
{
    CensusCatcher catcher(file);
    bool counted = censusOf(catcher, file, json, first, viewer);
    if (json && !catcher.counted)
        printCensusFailure(file, catcher.lastNote.empty() ? "not counted" : catcher.lastNote);
    return counted;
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

void printCensusFailure(const std::string& file, const std::string& note)
{
    std::printf("%s\n", censusErrorJson(file, note).c_str());
    std::fflush(stdout);
}
