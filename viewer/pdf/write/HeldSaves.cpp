#include "viewer/pdf/write/HeldSaves.h"

#include "viewer/pdf/write/PendingFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

struct HeldSave {
    std::string file;
    std::string target;
};

// Plain: everything runs on the viewer's one thread.
bool holding;
std::vector<HeldSave> held;

void drop(const HeldSave& save)
{
    unlink(save.file.c_str());
    forgetPendingFile(save.file.c_str());
}

}  // namespace

void holdSaves(bool hold) { holding = hold; }

bool savesHeld() { return holding; }

void holdSave(const std::string& file, const std::string& target) { held.push_back({file, target}); }

std::string putHeldSavesInPlace()
{
    std::string failure;
    for (const HeldSave& save : held) {
        if (!failure.empty()) {
            drop(save);
        } else if (std::rename(save.file.c_str(), save.target.c_str()) == 0) {
            forgetPendingFile(save.file.c_str());
        } else {
            failure = "Cannot save " + save.target + ": " + std::strerror(errno);
            drop(save);
        }
    }
    held.clear();
    return failure;
}

void dropHeldSaves()
{
    for (const HeldSave& save : held)
        drop(save);
    held.clear();
}
