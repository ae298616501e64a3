#include "viewer/command/process/UncaughtOutOfMemory.h"

#include "viewer/errors/FrontEnd.h"
#include "viewer/errors/HostErrors.h"
#include "viewer/pdf/write/PendingFiles.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

namespace {

std::terminate_handler previousHandler = nullptr;

bool memoryRanOut()
{
    try {
        if (std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
    }
    return false;
}

[[noreturn]] void endUncaught()
{
    if (!memoryRanOut()) {
        previousHandler();
        std::abort();
    }
    // Nothing that destructors or exit handlers would do can be trusted now;
    // the save's temporary file goes here.
    removePendingFiles();
    frontEnd().showNote(outOfMemoryMessage);
    std::fflush(stdout);
    std::_Exit(1);
}

}  // namespace

void handleUncaughtOutOfMemory() { previousHandler = std::set_terminate(endUncaught); }
