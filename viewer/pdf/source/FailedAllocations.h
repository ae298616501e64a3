// libqpdf takes some failed allocations for damage and goes on: a stream it
// cannot hold in memory is written short, an object it cannot read becomes
// null. Every failed allocation is counted here, so that an open, a count or
// a save during which memory ran out fails as a whole instead. A reserve set
// aside here is freed when an allocation fails, so that the failure can
// still be told.
#pragma once

// The failed allocations counted so far; counting starts with the first call.
unsigned long failedAllocations();

// Throws std::bad_alloc when an allocation failed since `mark`, a count that
// failedAllocations gave.
void requireNoFailedAllocationSince(unsigned long mark);
