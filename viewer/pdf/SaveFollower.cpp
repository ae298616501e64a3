#include "SaveFollower.h"

#include <qpdf/QPDFWriter.hh>

#include <memory>

namespace {

SaveFollower* follower = nullptr;

}  // namespace

void setSaveFollower(SaveFollower* newFollower) { follower = newFollower; }

void followSave(QPDFWriter& writer, const char* path)
{
    if (follower == nullptr)
        return;
    follower->saveStarted(path);
    SaveFollower* hearing = follower;
    writer.registerProgressReporter(std::make_shared<QPDFWriter::FunctionProgressReporter>(
        [hearing](int percent) { hearing->saveAdvanced(percent); }));
}
