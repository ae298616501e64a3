// A failed allocation that the code around it catches and forgets, as libqpdf
// does in places, is still counted, so that the step it happened in can fail.
#include "viewer/pdf/source/FailedAllocations.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <limits>
#include <new>
#include <vector>

namespace {

void allocateTooMuchAndForget()
{
    try {
        std::vector<char> huge(std::numeric_limits<std::size_t>::max() / 4);
    } catch (const std::bad_alloc&) {
    }
}

TEST(FailedAllocations, AFailureCaughtAndForgottenIsStillCounted)
{
    if (TOBRINEL_SANITIZE)
        GTEST_SKIP() << "AddressSanitizer ends the program at such a request";
    unsigned long mark = failedAllocations();
    EXPECT_NO_THROW(requireNoFailedAllocationSince(mark));
    allocateTooMuchAndForget();
    EXPECT_EQ(failedAllocations(), mark + 1);
    EXPECT_THROW(requireNoFailedAllocationSince(mark), std::bad_alloc);
    EXPECT_NO_THROW(requireNoFailedAllocationSince(failedAllocations()));
}

}  // namespace
