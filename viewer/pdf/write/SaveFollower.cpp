/*
 * Passes a save's progress to one follower through state shared by the writers tried in turn:
 * saveBegins resets it, followSave announces the path once, and saveEnds reports 100 if it was
 * announced.
 */
#include "viewer/pdf/write/SaveFollower.h"

#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace {

SaveFollower* follower = nullptr;
bool saveTold = false;   // the follower heard of the save begun last
int furthestTold = -1;

}  // namespace

void setSaveFollower(SaveFollower* newFollower) { follower = newFollower; }

void followSave(QPDFWriter& writer, const char* path)
{
    std::function<void(int)> advanced = followSave(path);
    if (advanced)
        writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(advanced));
}

void saveBegins()
{
    saveTold = false;
    furthestTold = -1;
}

void saveEnds()
{
    if (follower != nullptr && saveTold)
        follower->saveAdvanced(100);
}

std::function<void(int percent)> followSave(const char* path)
{
    if (follower == nullptr)
        return nullptr;
    if (!saveTold)
        follower->saveStarted(path);
    saveTold = true;
    // The follower must outlive the returned function, which keeps this pointer even if another is
    // set.
    SaveFollower* hearing = follower;
    return [hearing](int percent) {
        // After a first writer reached 40, a second one starting from 0 is silent until 41.
        if (percent > furthestTold && percent < 100)
            hearing->saveAdvanced(furthestTold = percent);
    };
}
