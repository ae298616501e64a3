/*
 * Gets page labels by running the plug-in's census item as a chosen menu command, with a temporary
 * front end in place that catches the note holding the counts. The catcher stands in just for that
 * run; the user's front end is put back before the page ranges are spread out into one label per
 * page.
 */
#include "viewer/window/PageLabels.h"

#include "host/boundary/BoundaryNames.h"
#include "viewer/command/census/CensusNote.h"
#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/tables/Menus.h"
#include "viewer/tables/UserSteps.h"

namespace {

// Takes the census note; any other note goes on to the user.
class CensusReader : public FrontEnd {
public:
    explicit CensusReader(FrontEnd& user) : user(user) {}

    bool counted = false;
    Census census;

    void showNote(const char* message) override
    {
        if (!counted && parseCensusNote(message, census))
            counted = true;
        else
            user.showNote(message);
    }
    bool askConfirm(const char* question) override { return user.askConfirm(question); }

private:
    FrontEnd& user;
};

}  // namespace

std::vector<std::string> censusPageLabels()
{
    AVMenuItem item = findMenuItem(censusItemName);
    if (item == nullptr)
        return {};
    FrontEnd& user = frontEnd();
    CensusReader reader(user);
    setFrontEnd(&reader);
    runViewerCommand(chooseStep, item);
    setFrontEnd(&user);
    if (!reader.counted || reader.census.totalPages <= 0)
        return {};
    std::vector<std::string> labels(reader.census.totalPages);
    for (const CensusLine& line : reader.census.lines) {
        for (const PageRange& range : line.ranges) {
            // Ranges count pages from 1, the vector from 0: a range 3 to 5 in a census of four
            // pages fills entries 2 and 3 and stops. A page in no range keeps an empty label.
            for (int page = range.first; page <= range.last && page <= reader.census.totalPages; ++page) {
                if (page >= 1)
                    labels[page - 1] = line.label;
            }
        }
    }
    return labels;
}
