/*
 * Runs one command with a counting front end in place of the current one; notes and questions are
 * counted and then passed on, so the user still sees and answers them.
 */
#include "WatchedCommand.h"

#include "FrontEnd.h"
#include "HostErrors.h"

namespace {

class WatchingFrontEnd : public FrontEnd {
public:
    explicit WatchingFrontEnd(FrontEnd& shown) : shown(shown) {}
    void showNote(const char* message) override
    {
        ++notes;
        shown.showNote(message);
    }
    bool askConfirm(const char* question) override
    {
        ++questions;
        return shown.askConfirm(question);
    }

    FrontEnd& shown;
    int notes = 0;
    int questions = 0;
};

}  // namespace

CommandOutcome runWatchedCommand(void (*command)(void* data), void* data)
{
    FrontEnd& previous = frontEnd();
    WatchingFrontEnd watching(previous);
    setFrontEnd(&watching);
    bool completed = runViewerCommand(command, data);
    // Put back before `watching` goes out of scope, or the front end in use would be a destroyed
    // object.
    setFrontEnd(&previous);
    return {!completed, watching.notes, watching.questions};
}
