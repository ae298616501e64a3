// tcmalloc's log, in the builds that link it.
#pragma once

// From here on tcmalloc's "allocation failed" lines are dropped: the program
// says itself, in one line naming the file, that memory ran out. Its other
// lines still go to stderr as they are.
void dropTcmallocAllocationFailures();
