#include "viewer/pdf/source/FailedAllocations.h"

#include <cstddef>
#include <new>

namespace {

// Plain: everything runs on the viewer's one thread.
unsigned long failures;
bool counting;

// Set aside for telling that memory ran out, which takes memory of its own
// (a note names the file): freed by the first allocation to fail, set aside
// again when counting goes on after it.
char* reserve;
const size_t reserveSize = 1 << 20;

// Counts, then fails the allocation as it would have failed.
void countFailure()
{
    ++failures;
    delete[] reserve;
    reserve = nullptr;
    throw std::bad_alloc();
}

}  // namespace

unsigned long failedAllocations()
{
    if (!counting) {
        std::set_new_handler(countFailure);
        counting = true;
    }
    if (reserve == nullptr)
        reserve = new (std::nothrow) char[reserveSize];
    return failures;
}

void requireNoFailedAllocationSince(unsigned long mark)
{
    if (failedAllocations() != mark)
        throw std::bad_alloc();
}
