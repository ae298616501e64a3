/*
 * Checks how the size table is read, from raw bytes up to the file's place on disk. The line cases
 * send text through readText, which puts it in a temporary file, has readSizeLines fill a table
 * and turns the result into plain rows to compare. The on-disk cases go through readSizeTable and
 * check that a refused path leaves the old table alone and a readable file replaces it. The last
 * group builds the file's path from a command line or from the place of the running program.
 */
#include "ui/SizeTableFile.h"

#include "tests/support/LinkedPlugIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Holds what a line of the file can set. The run fields created, pageCount and outputPath are left
// out, so equal rows say nothing about them.
struct Row {
    std::string label;
    int32_t heightMin, heightMax, widthMin, widthMax;
};

bool operator==(const Row& a, const Row& b)
{
    return a.label == b.label && a.heightMin == b.heightMin && a.heightMax == b.heightMax &&
           a.widthMin == b.widthMin && a.widthMax == b.widthMax;
}

std::ostream& operator<<(std::ostream& out, const Row& row)
{
    return out << '"' << row.label << "\" h " << row.heightMin << ".." << row.heightMax << " w " << row.widthMin
               << ".." << row.widthMax;
}

std::vector<Row> rowsOf(const SizeClassTable& table)
{
    std::vector<Row> rows;
    for (int i = 0; i < table.count; ++i) {
        const SizeClass& c = table.rows[i];
        rows.push_back({c.label, c.heightMin, c.heightMax, c.widthMin, c.widthMax});
    }
    return rows;
}

struct Reading {
    std::vector<Row> rows;
    SizeTableReading summary;
};

// Reads the bytes as a size-table file into a fresh table.
Reading readText(const std::string& text)
{
    // tmpfile opens in binary mode and removes the file on closing, so CR, LF and NUL bytes reach
    // the reader as given.
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    static SizeClassTable table;
    // The table is static and keeps the last text's rows until this reset. The rows are copied out
    // below, so a Reading stays valid after the next call.
    table = SizeClassTable{};
    Reading reading;
    readSizeLines(file, table, reading.summary);
    std::fclose(file);
    reading.rows = rowsOf(table);
    EXPECT_EQ(table.listedCount, table.count);
    return reading;
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<Row> rows;
};

// A line counts when its first field starts with SIZE, so SIZES passes and a leading blank does
// not. Runs of semicolons act as one separator, but a blank between two is a field: in SIZE;
// ;A4;1;2;3;4 the label is the blank, A4 reads as 0, the highest width is 3 and the 4 is ignored.
TEST(SizeTableFile, LinesGiveRows)
{
    // With the # in front this makes 254 characters, so SIZE in the comment case begins at the
    // 255th. A reader that took the line in pieces of 254 would find a Ghost row there.
    const std::string long253(253, 'x');
    const std::string long60(60, 'L');
    const std::string fifty(50, 'L');
    // Labels are cut to 51 bytes, but not inside a character. After 50 letters this one would fill
    // bytes 51 and 52, so it is dropped whole; after 49 it ends at byte 51 and stays.
    const std::string umlaut = "\xC3\xB6";   // one character, two bytes
    // The literal is split before the 4 because \04 would be read as one octal escape. With the
    // NULs dropped, the second line is SIZE;;B;1;2;3;4, whose empty field is skipped, so B is the
    // label.
    const char withNuls[] = "SIZE;\0A\0" "4;1;2\0;3;4\nSIZE;\0\0;B;1;2;3;4\nSI\0ZE;C;1;2;3;4\n";
    // A number is read from its leading digits after optional white space and one sign: 297.5
    // gives 297, 2O7 gives 2, and --5 gives 0 without refusing the line. Values past 32 bits are
    // held at the limit, so 2147483648 becomes INT32_MAX. A line with fewer than four numbers
    // gives no class.
    const LineCase cases[] = {
        {"CR LF line", "SIZE;A4;295;299;208;212\r\n", {{"A4", 295, 299, 208, 212}}},
        {"no line end at the end", "SIZE;A3;417;421;294;298", {{"A3", 417, 421, 294, 298}}},
        {"SIZES qualifies", "SIZES;A4;1;2;3;4\n", {{"A4", 1, 2, 3, 4}}},
        {"small letters", "size;A4;1;2;3;4\nSize;A4;1;2;3;4\n", {}},
        {"leading blank is no size line", " SIZE;A4;1;2;3;4\n", {}},
        {"leading tab is no size line", "\tSIZE;A4;1;2;3;4\n", {}},
        {"leading semicolons", ";SIZE;A4;1;2;3;4\n;;;SIZE;A5;5;6;7;8\n", {{"A4", 1, 2, 3, 4}, {"A5", 5, 6, 7, 8}}},
        {"double separators", "SIZE;;A4;;1;2;;;3;4\n", {{"A4", 1, 2, 3, 4}}},
        {"a field of blanks is a field", "SIZE; ;A4;1;2;3;4\n", {{" ", 0, 1, 2, 3}}},
        {"label taken whole", "SIZE; A4 ;294;298;207;211\r\n", {{" A4 ", 294, 298, 207, 211}}},
        {"blanks and tabs stay in fields", "SIZE ; A4_landscape ;\t207 ; 211;294 ;298\t\n",
         {{" A4_landscape ", 207, 211, 294, 298}}},
        {"label keeps inner blanks", "SIZE;Plan A1;1;2;3;4\n", {{"Plan A1", 1, 2, 3, 4}}},
        {"byte-order mark", "\xEF\xBB\xBFSIZE;A4;1;2;3;4\nSIZE;A5;5;6;7;8\n", {{"A4", 1, 2, 3, 4}, {"A5", 5, 6, 7, 8}}},
        {"half a byte-order mark is text", "\xEF\xBBSIZE;A4;1;2;3;4\n", {}},
        {"byte-order mark alone", "\xEF\xBB\xBF", {}},
        {"CR ends a line", "SIZE;A;1;2;3;4\rSIZE;B;5;6;7;8\r", {{"A", 1, 2, 3, 4}, {"B", 5, 6, 7, 8}}},
        {"LF, CR LF and CR mixed", "SIZE;A;1;2;3;4\nSIZE;B;1;2;3;4\r\nSIZE;C;1;2;3;4\rSIZE;D;1;2;3;4",
         {{"A", 1, 2, 3, 4}, {"B", 1, 2, 3, 4}, {"C", 1, 2, 3, 4}, {"D", 1, 2, 3, 4}}},
        {"CR CR is an empty line between", "x\r\rSIZE;A;1;2;3;4\n", {{"A", 1, 2, 3, 4}}},
        {"decimal point", "SIZE;A4;297.5;300;208;212\n", {{"A4", 297, 300, 208, 212}}},
        {"unit after digits", "SIZE;A4;295mm;299;208;212\r\n", {{"A4", 295, 299, 208, 212}}},
        {"letter O for zero", "SIZE;A4;2O7;299;208;212\n", {{"A4", 2, 299, 208, 212}}},
        {"blank inside a number", "SIZE;A4;2 07;299;208;212\n", {{"A4", 2, 299, 208, 212}}},
        {"white space before a number", "SIZE;A4; \t\v\f295;299;208;212\n", {{"A4", 295, 299, 208, 212}}},
        {"no leading digits", "SIZE;X;x;1;2;3\nSIZE;Y;-;1;2;3\nSIZE;Z;+ 5;1;2;3\nSIZE;W;--5;1;2;3\n",
         {{"X", 0, 1, 2, 3}, {"Y", 0, 1, 2, 3}, {"Z", 0, 1, 2, 3}, {"W", 0, 1, 2, 3}}},
        {"signs", "SIZE;Upside;-299;-295;+208;212\n", {{"Upside", -299, -295, 208, 212}}},
        {"32-bit limits", "SIZE;Edge;-2147483648;2147483647;0;0\n", {{"Edge", INT32_MIN, INT32_MAX, 0, 0}}},
        {"beyond 32 bits held at the limits",
         "SIZE;Big;1;2147483648;1;99999999999999999999999\nSIZE;Low;-2147483649;-99999999999999999999;1;2\n",
         {{"Big", 1, INT32_MAX, 1, INT32_MAX}, {"Low", INT32_MIN, INT32_MIN, 1, 2}}},
        {"leading zeros however many", "SIZE;Long;1;2;3;" + std::string(300, '0') + "4\n", {{"Long", 1, 2, 3, 4}}},
        {"a lowest value above the highest is kept", "SIZE;X;300;299;1;2\n", {{"X", 300, 299, 1, 2}}},
        {"label cut to 51", "SIZE;" + long60 + ";1;2;3;4\n", {{long60.substr(0, 51), 1, 2, 3, 4}}},
        {"label cut before a character", "SIZE;" + fifty + umlaut + ";1;2;3;4\n", {{fifty, 1, 2, 3, 4}}},
        {"label of 51 bytes kept whole", "SIZE;" + fifty.substr(1) + umlaut + ";1;2;3;4\n",
         {{fifty.substr(1) + umlaut, 1, 2, 3, 4}}},
        {"label cut keeps its blanks", "SIZE;" + fifty + "  tail;1;2;3;4\n", {{fifty + " ", 1, 2, 3, 4}}},
        {"long label, numbers after it", "SIZE;" + long253 + long253 + ";1;2;3;4\n", {{long253.substr(0, 51), 1, 2, 3, 4}}},
        {"NUL bytes dropped", std::string(withNuls, sizeof withNuls - 1),
         {{"A4", 1, 2, 3, 4}, {"B", 1, 2, 3, 4}, {"C", 1, 2, 3, 4}}},
        {"fields after the sixth ignored", "SIZE;A4;1;2;3;4;210 x 297 mm;9\n", {{"A4", 1, 2, 3, 4}}},
        {"short size lines give no class", "SIZE\nSIZE;A4\nSIZE;A4;1;2;3\r\nSIZE;A4;1;2;3;\n", {}},
        {"comments and headers ignored", "# SIZE;A4;1;2;3;4\n[Sizes]\n\n;\n\r\nA4;1;2;3;4\n", {}},
        {"file order kept", "SIZE;B;1;1;1;1\n# between\nSIZE;A;2;2;2;2\nSIZE;B;3;3;3;3\n",
         {{"B", 1, 1, 1, 1}, {"A", 2, 2, 2, 2}, {"B", 3, 3, 3, 3}}},
        {"no size lines", "# nothing here\n", {}},
        {"empty file", "", {}},
        // A long line is one line, however long: no part of it starts another.
        {"SIZE at character 255 of a comment", "#" + long253 + "SIZE;Ghost;0;99999;0;99999\n", {}},
        {"size line with a long note", "SIZE;A4;1;2;3;4;" + long253 + "SIZE;X\n", {{"A4", 1, 2, 3, 4}}},
    };
    for (const LineCase& c : cases) {
        Reading reading = readText(c.text);
        EXPECT_EQ(reading.rows, c.rows) << c.name;
        EXPECT_EQ(reading.summary.linesBeyondCapacity, 0) << c.name;
    }
}

TEST(SizeTableFile, StopsAtCapacityAndSaysWhere)
{
    // Lines are counted across long lines and CR line ends.
    std::string text = "# header" + std::string(600, '-') + "\r\r";
    for (int i = 0; i < sizeClassCapacity + 5; ++i)
        text += "SIZE;C" + std::to_string(i) + ";" + std::to_string(i) + ";999;2;3\n";
    Reading reading = readText(text);
    ASSERT_EQ(reading.rows.size(), static_cast<size_t>(sizeClassCapacity));
    EXPECT_EQ(reading.rows.back(), (Row{"C199", 199, 999, 2, 3}));
    EXPECT_EQ(reading.summary.linesBeyondCapacity, 5);
    EXPECT_EQ(reading.summary.firstLineBeyondCapacity, 203);
    char note[512];
    describeCapacityCut(reading.summary, note, sizeof note);
    EXPECT_STREQ(note, "The table holds 200 classes: 5 size lines from line 203 on were not read");
    // A note buffer too small is cut, never overrun.
    char small[24];
    std::memset(small, '#', sizeof small);
    // The size given is 20 of the 24 bytes: 19 characters and the end byte fill it, and the # at
    // index 20 shows that nothing was written beyond.
    describeCapacityCut(reading.summary, small, 20);
    EXPECT_EQ(std::strlen(small), 19u);
    EXPECT_EQ(small[20], '#');
    // A table that holds every line says nothing.
    describeCapacityCut(readText("SIZE;A4;1;2;3;4\n").summary, note, sizeof note);
    EXPECT_STREQ(note, "");
}

// A reading writes the label and limits of a row by its position and leaves the run fields there
// as they were. Row 0 changes from old to A4 but keeps its page count of 7 and its output path,
// while count drops from 3 to 1.
TEST(SizeTableFile, ReplacesClassesAndKeepsRunFields)
{
    SizeClassTable table{};
    table.count = 3;
    std::strcpy(table.rows[0].label, "old");
    table.rows[0].created = 1;
    table.rows[0].pageCount = 7;
    std::strcpy(table.rows[0].outputPath, "/out/plan_old.pdf");
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fputs("SIZE;A4;294;298;207;211\n", file);
    std::rewind(file);
    SizeTableReading reading;
    readSizeLines(file, table, reading);
    std::fclose(file);
    EXPECT_EQ(rowsOf(table), (std::vector<Row>{{"A4", 294, 298, 207, 211}}));
    EXPECT_EQ(table.rows[0].created, 1);
    EXPECT_EQ(table.rows[0].pageCount, 7);
    EXPECT_STREQ(table.rows[0].outputPath, "/out/plan_old.pdf");
}

class SizeTableOnDisk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number and test name keep tests that run at the same time in separate
        // folders.
        folder = std::filesystem::temp_directory_path() /
                 ("tobrinel-size-table-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::filesystem::path folder;
};

// Two listed classes, then one that a split run made, with its run fields set.
SizeClassTable tableAfterARun()
{
    SizeClassTable table{};
    const Row rows[] = {{"A4", 294, 298, 207, 211}, {"A3", 417, 421, 294, 298}, {"8.50x11.00", 278, 280, 214, 216}};
    for (const Row& row : rows) {
        SizeClass& c = table.rows[table.count++];
        std::strcpy(c.label, row.label.c_str());
        c.heightMin = row.heightMin;
        c.heightMax = row.heightMax;
        c.widthMin = row.widthMin;
        c.widthMax = row.widthMax;
        c.created = 1;
        c.pageCount = 2;
    }
    return table;
}

// Besides a missing file and an empty path, the list has three things that exist but are not
// regular files. A folder and /dev/zero can even be opened for reading on Linux, so a successful
// open alone cannot decide. The byte comparison covers the run fields and unused rows too.
TEST_F(SizeTableOnDisk, FileThatCannotBeOpenedLeavesTheTable)
{
    const std::string missing = (folder / "Plug_ins" / "Tobrinel.ini").string();
    const std::string fifo = (folder / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Read as files, /dev/zero never ends and a FIFO waits for a writer: a
    // reading that hangs ends the test.
    alarm(60);
    // An empty path is what a path too long to build leaves.
    for (const std::string& path : {missing, std::string(), fifo, std::string("/dev/zero"), folder.string()}) {
        SizeClassTable table = tableAfterARun();
        SizeClassTable before = table;
        SizeTableReading reading{7, 9};
        EXPECT_FALSE(readSizeTable(path.c_str(), table, reading)) << path;
        EXPECT_EQ(reading.linesBeyondCapacity, 9) << path;
        EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0) << path;
    }
    // Cancels the pending alarm, which would otherwise end the process during a later test.
    alarm(0);
}

TEST_F(SizeTableOnDisk, ReadableFileReplacesTheTable)
{
    const std::filesystem::path path = folder / "Tobrinel.ini";
    std::ofstream(path, std::ios::binary) << "# plans\r\nSIZE;A1;837;843;591;595\r\n";
    SizeClassTable table = tableAfterARun();
    SizeTableReading reading;
    EXPECT_TRUE(readSizeTable(path.string().c_str(), table, reading));
    EXPECT_EQ(rowsOf(table), (std::vector<Row>{{"A1", 837, 843, 591, 595}}));
}

struct CommandLineCase {
    const char* name;
    const PathConvention& paths;
    std::string commandLine;
    std::string path;   // empty: does not fit
};

TEST(SizeTablePath, FromCommandLine)
{
    // The slash and 232 letters make 233 characters, and the 22 of /Plug_ins/Tobrinel.ini bring
    // the path to 255, which leaves one byte for its end. One more letter no longer fits.
    const std::string folder233 = "/" + std::string(232, 'd');   // with "/Plug_ins/Tobrinel.ini": 255
    // The program is the text up to the closing quote, or up to the first blank when unquoted. Its
    // last separator and what follows are cut, then the folder and file name are added. The
    // Windows convention accepts both slashes but joins with a backslash, so C:/Viewer/Viewer.exe
    // leads to C:/Viewer\Plug_ins\Tobrinel.ini. Without a separator the whole word serves as the
    // folder.
    const CommandLineCase cases[] = {
        {"quoted with blanks", windowsPaths, "\"C:\\Program Files\\Viewer\\Viewer.exe\" /n plan.pdf",
         "C:\\Program Files\\Viewer\\Plug_ins\\Tobrinel.ini"},
        {"quoted with blanks, Unix", posixPaths, "\"/opt/my tools/bin/tobrinel\" -b \"a b.pdf\"",
         "/opt/my tools/bin/Plug_ins/Tobrinel.ini"},
        {"quoted, no arguments", posixPaths, "\"/opt/t/tobrinel\"", "/opt/t/Plug_ins/Tobrinel.ini"},
        {"quote never closed", posixPaths, "\"/opt/t/tobrinel a.pdf", "/opt/t/Plug_ins/Tobrinel.ini"},
        {"unquoted", windowsPaths, "C:\\Viewer\\Viewer.exe /n", "C:\\Viewer\\Plug_ins\\Tobrinel.ini"},
        {"unquoted with forward slashes", windowsPaths, "C:/Viewer/Viewer.exe", "C:/Viewer\\Plug_ins\\Tobrinel.ini"},
        {"unquoted, Unix", posixPaths, "/usr/lib/tobrinel/tobrinel -b /home/u/plan.pdf",
         "/usr/lib/tobrinel/Plug_ins/Tobrinel.ini"},
        {"unquoted blank cuts the word", windowsPaths, "C:\\Program Files\\Viewer\\Viewer.exe",
         "C:\\Plug_ins\\Tobrinel.ini"},
        {"no separator: the word is the folder", windowsPaths, "Viewer.exe /n", "Viewer.exe\\Plug_ins\\Tobrinel.ini"},
        {"separators of later words do not count", posixPaths, "tobrinel /home/u/plan.pdf",
         "tobrinel/Plug_ins/Tobrinel.ini"},
        {"backslash is no separator on Unix", posixPaths, "/opt/a\\b/tobrinel", "/opt/a\\b/Plug_ins/Tobrinel.ini"},
        {"program at the root", posixPaths, "/tobrinel", "/Plug_ins/Tobrinel.ini"},
        {"just fits", posixPaths, folder233 + "/tobrinel x", folder233 + "/Plug_ins/Tobrinel.ini"},
        {"one too long", posixPaths, folder233 + "d/tobrinel x", ""},
        {"far too long", posixPaths, "/" + std::string(5000, 'd') + "/tobrinel", ""},
    };
    for (const CommandLineCase& c : cases) {
        // The 16 bytes past pathSize are a guard: they must still hold # afterwards, even for a
        // folder of 5000 letters. When the path does not fit, the result must be an empty string
        // and not a shortened path.
        char path[pathSize + 16];
        std::memset(path, '#', sizeof path);
        EXPECT_EQ(sizeTablePathFromCommandLine(c.commandLine.c_str(), c.paths, path), !c.path.empty()) << c.name;
        EXPECT_EQ(std::string(path), c.path) << c.name;
        for (size_t i = pathSize; i < sizeof path; ++i)
            ASSERT_EQ(path[i], '#') << c.name << ": written past the path at " << i;
    }
}

std::string besideThisProgram()
{
    // /proc/self/exe is the Linux link to the running program, so the expected path does not
    // depend on the command line or the working folder.
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "Plug_ins" / "Tobrinel.ini").string();
}

// Through the viewer's path objects: on Unix the device-independent path is the
// platform path, so the file is the one beside the running program.
TEST(SizeTablePath, BuiltBesideTheRunningProgram)
{
    connectLinkedPlugIn();
    char text[pathSize] = "previous";
    buildSizeTablePath(text);
    EXPECT_EQ(std::string(text), besideThisProgram());
}

// The conversion works in place on a buffer of pathSize bytes, and here has to leave the text as
// it was.
TEST(SizeTablePath, DevicePathIsThePlatformPathOnUnix)
{
    char text[pathSize] = "/home/u/viewer/Plug_ins/Tobrinel.ini";
    diPathToPlatformPath(text);
    EXPECT_STREQ(text, "/home/u/viewer/Plug_ins/Tobrinel.ini");
}

}  // namespace
