#include "viewer/pdf/source/FailedAllocations.h"

#include <new>

namespace {

// Plain: everything runs on the viewer's one thread.
unsigned long failures;
bool counting;

// Counts, then fails the allocation as it would have failed.
void countFailure()
{
    ++failures;
    throw std::bad_alloc();
}

}  // namespace

unsigned long failedAllocations()
{
    if (!counting) {
        std::set_new_handler(countFailure);
        counting = true;
    }
    return failures;
}

void requireNoFailedAllocationSince(unsigned long mark)
{
    if (failedAllocations() != mark)
        throw std::bad_alloc();
}
