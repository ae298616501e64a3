// The stand-in's ShellExecuteA hands the desktop's opener what it is given,
// except a link, which it opens as the file the link names.
#include "tests/support/ProgramRunner.h"

#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace {

// An opener of the test's own first on PATH: it notes down what it was given.
class RecordingOpener {
public:
    RecordingOpener()
    {
        std::string opener = dir.file("xdg-open");
        writeFileBytes(opener, "#!/bin/sh\nprintf '%s' \"$1\" > '" + dir.file("opened") + "'\n");
        chmod(opener.c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath = path != nullptr ? path : "";
        setenv("PATH", (dir.path() + ":" + savedPath).c_str(), 1);
    }
    ~RecordingOpener() { setenv("PATH", savedPath.c_str(), 1); }
    std::string opened() const { return readFileBytes(dir.file("opened")); }
    std::string file(const std::string& name) const { return dir.file(name); }

private:
    TempDir dir;
    std::string savedPath;
};

TEST(ShellExecute, OpensALinkAsTheFileItNames)
{
    RecordingOpener opener;
    std::filesystem::create_directory(opener.file("etc"));
    writeFileBytes(opener.file("etc/Tobrinel.ini"), "SIZE;A4;294;298;207;211\n");
    std::filesystem::create_symlink(opener.file("etc/Tobrinel.ini"), opener.file("Tobrinel.ini"));
    std::string target = std::filesystem::canonical(opener.file("etc/Tobrinel.ini")).string();
    struct OpenCase {
        const char* name;
        std::string given;
        std::string opened;
    };
    const OpenCase cases[] = {
        {"a link: its target", opener.file("Tobrinel.ini"), target},
        {"a file: itself", opener.file("etc/Tobrinel.ini"), opener.file("etc/Tobrinel.ini")},
        {"an address: itself", "https://tobrinel.example/", "https://tobrinel.example/"},
    };
    for (const OpenCase& c : cases) {
        HINSTANCE result = ShellExecuteA(nullptr, "open", c.given.c_str(), nullptr, nullptr, 0);
        EXPECT_GT(reinterpret_cast<intptr_t>(result), 32) << c.name;
        EXPECT_EQ(opener.opened(), c.opened) << c.name;
    }
}

}  // namespace
