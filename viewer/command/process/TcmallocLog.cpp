#include "viewer/command/process/TcmallocLog.h"

#include <string_view>
#include <unistd.h>

namespace tcmalloc {
// Where libtcmalloc_minimal sends each line it logs; the build checks that it links.
extern void (*log_message_writer)(const char* message, int length);
}

namespace {

// Called inside the allocator: it must not allocate.
void writeUnlessAllocationFailed(const char* message, int length)
{
    if (std::string_view(message, static_cast<size_t>(length)).find("tcmalloc: allocation failed") !=
        std::string_view::npos)
        return;
    // stderr as tcmalloc writes it; a line that cannot be written is lost there too.
    [[maybe_unused]] ssize_t written = write(STDERR_FILENO, message, static_cast<size_t>(length));
}

}  // namespace

void dropTcmallocAllocationFailures() { tcmalloc::log_message_writer = writeUnlessAllocationFailed; }
