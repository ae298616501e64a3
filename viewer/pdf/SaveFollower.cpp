/*
 * Passes the progress of a save on to the one registered follower, through a QPDFWriter or as a
 * callback; without a follower nothing is reported.
 */
#include "SaveFollower.h"

#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace {

SaveFollower* follower = nullptr;

}  // namespace

void setSaveFollower(SaveFollower* newFollower) { follower = newFollower; }

void followSave(QPDFWriter& writer, const char* path)
{
    std::function<void(int)> advanced = followSave(path);
    if (advanced)
        writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(advanced));
}

std::function<void(int percent)> followSave(const char* path)
{
    if (follower == nullptr)
        return nullptr;
    follower->saveStarted(path);
    // The callback keeps the follower that heard this save start, even if another is set
    // meanwhile.
    SaveFollower* hearing = follower;
    return [hearing](int percent) { hearing->saveAdvanced(percent); };
}
