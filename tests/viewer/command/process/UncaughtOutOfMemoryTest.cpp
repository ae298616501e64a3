// Memory that runs out in a destructor, where libqpdf copies stream data: the
// program ends with the one note and exit status 1; any other exception that
// leaves a destructor still ends it as before.
#include "viewer/command/process/UncaughtOutOfMemory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <new>
#include <stdexcept>

namespace {

[[noreturn]] void fail(bool outOfMemory)
{
    if (outOfMemory)
        throw std::bad_alloc();
    throw std::runtime_error("broken");
}

struct FailsWhenDestroyed {
    bool outOfMemory;
    ~FailsWhenDestroyed() { fail(outOfMemory); }
};

void failInDestructor(bool outOfMemory)
{
    handleUncaughtOutOfMemory();
    FailsWhenDestroyed failing{outOfMemory};
}

TEST(UncaughtOutOfMemory, EndsWithTheNoteAndStatusOne)
{
    EXPECT_EXIT(failInDestructor(true), testing::ExitedWithCode(1), "^Not enough memory to go on\n$");
}

TEST(UncaughtOutOfMemory, OtherExceptionsStillAbort)
{
    EXPECT_EXIT(failInDestructor(false), testing::KilledBySignal(SIGABRT), "broken");
}

}  // namespace
