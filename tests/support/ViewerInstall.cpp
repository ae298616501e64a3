/*
 * Copies the built program, the files beside it whose names begin with "lib" and its .api plug-ins
 * into a folder, and gives the paths a test needs there.
 */
#include "tests/support/ViewerInstall.h"

#include "tests/support/ProgramRunner.h"

#include <filesystem>

namespace fs = std::filesystem;

ViewerInstall installViewer(const std::string& folder, const std::string* sizeTable)
{
    fs::path built = fs::path(TOBRINEL_PROGRAM).parent_path();
    fs::path target = folder;
    // Makes the folder itself as well, and must come first, since copy_file does not create
    // missing folders.
    fs::create_directories(target / "Plug_ins");
    for (const auto& entry : fs::directory_iterator(built)) {
        std::string name = entry.path().filename().string();
        if (name == "tobrinel" || name.rfind("lib", 0) == 0)
            fs::copy_file(entry.path(), target / name, fs::copy_options::overwrite_existing);
    }
    // A build without plug-ins is accepted; iterating a missing folder would throw.
    if (fs::exists(built / "Plug_ins")) {
        for (const auto& entry : fs::directory_iterator(built / "Plug_ins")) {
            if (entry.path().extension() == ".api")
                fs::copy_file(entry.path(), target / "Plug_ins" / entry.path().filename(),
                              fs::copy_options::overwrite_existing);
        }
    }
    ViewerInstall install{(target / "tobrinel").string(), (target / "Plug_ins" / "Tobrinel.ini").string()};
    if (sizeTable != nullptr)
        writeFileBytes(install.sizeTable, *sizeTable);
    return install;
}
