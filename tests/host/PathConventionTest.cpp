#include "host/PathConvention.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// When fits is false, platformPath repeats devicePath: a refused conversion leaves the text as it
// was.
struct DevicePathCase {
    const char* name;
    const PathConvention& paths;
    std::string devicePath;
    std::string platformPath;
    bool fits;
};

TEST(PathConvention, DeviceIndependentToPlatform)
{
    // Sized for the limit of a 256-byte buffer: "C/" and 252 letters are 254 characters and grow
    // by the colon to 255, which with the terminator just fit. One more letter would need 257
    // bytes. With a leading slash the colon takes the place of the dropped slash, so 255
    // characters stay 255.
    const std::string name252(252, 'n');
    const DevicePathCase cases[] = {
        {"full path", windowsPaths, "/C/Program Files/Viewer/Plug_ins/Tobrinel.ini",
         "C:\\Program Files\\Viewer\\Plug_ins\\Tobrinel.ini", true},
        {"short full path", windowsPaths, "/C/dir/file.ini", "C:\\dir\\file.ini", true},
        {"without the leading slash", windowsPaths, "C/dir", "C:\\dir", true},
        {"no slash", windowsPaths, "file.ini", "file.ini", true},
        {"only a leading slash", windowsPaths, "/file.ini", "file.ini", true},
        {"empty", windowsPaths, "", "", true},
        {"backslashes stay", windowsPaths, "/C/a\\b/c", "C:\\a\\b\\c", true},
        {"grows to 255", windowsPaths, "C/" + name252, "C:\\" + name252, true},
        {"would grow to 256", windowsPaths, "C/" + name252 + "n", "C/" + name252 + "n", false},
        {"255 with a leading slash keeps its length", windowsPaths, "/C/" + name252.substr(1) + "n",
         "C:\\" + name252, true},
        {"Unix path", posixPaths, "/home/u/viewer/Plug_ins/Tobrinel.ini", "/home/u/viewer/Plug_ins/Tobrinel.ini", true},
        {"Unix relative", posixPaths, "C/dir", "C/dir", true},
        {"Unix empty", posixPaths, "", "", true},
    };
    for (const DevicePathCase& c : cases) {
        const size_t size = 256;
        // The 16 bytes beyond the stated size keep their '#' unless the conversion writes past its
        // limit.
        char text[size + 16];
        std::memset(text, '#', sizeof text);
        std::strcpy(text, c.devicePath.c_str());
        EXPECT_EQ(c.paths.fromDeviceIndependent(text, size), c.fits) << c.name;
        EXPECT_EQ(std::string(text), c.platformPath) << c.name;
        for (size_t i = size; i < sizeof text; ++i)
            ASSERT_EQ(text[i], '#') << c.name << ": written past the buffer at " << i;
    }
}

// Null counts as success, with nothing to convert.
TEST(PathConvention, AbsentTextStaysAbsent)
{
    EXPECT_TRUE(windowsPaths.fromDeviceIndependent(nullptr, 256));
    EXPECT_TRUE(posixPaths.fromDeviceIndependent(nullptr, 256));
}

// Windows accepts both slashes but writes the backslash; under Unix a backslash is an ordinary
// character of a name.
TEST(PathConvention, Separators)
{
    EXPECT_EQ(windowsPaths.separator, '\\');
    EXPECT_TRUE(windowsPaths.isSeparator('\\'));
    EXPECT_TRUE(windowsPaths.isSeparator('/'));
    EXPECT_FALSE(windowsPaths.isSeparator(':'));
    EXPECT_EQ(posixPaths.separator, '/');
    EXPECT_TRUE(posixPaths.isSeparator('/'));
    EXPECT_FALSE(posixPaths.isSeparator('\\'));
}

// Compares addresses: platformPaths has to be the very same object, not an equal copy.
TEST(PathConvention, UnixUsesItsOwn) { EXPECT_EQ(&platformPaths, &posixPaths); }

}  // namespace
