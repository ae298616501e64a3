// Memory that runs out where no handler can take the exception: libqpdf
// copies each stream's data in a destructor while it writes a file, and a
// std::bad_alloc thrown there calls std::terminate.
#pragma once

// From here on such an end is the usual note that memory ran out, under the
// name of the file at hand, and exit status 1; any other reason to terminate
// is left to the handler there was before.
void handleUncaughtOutOfMemory();
