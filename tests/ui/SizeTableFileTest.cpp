#include "SizeTableFile.h"

#include "LinkedPlugIn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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

// Reads the bytes as a size-table file into a fresh table.
std::vector<Row> readText(const std::string& text)
{
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    std::fwrite(text.data(), 1, text.size(), file);
    std::rewind(file);
    static SizeClassTable table;
    table = SizeClassTable{};
    readSizeLines(file, table);
    std::fclose(file);
    return rowsOf(table);
}

struct LineCase {
    const char* name;
    std::string text;
    std::vector<Row> rows;
};

TEST(SizeTableFile, LinesGiveRows)
{
    const std::string long253(253, 'x');
    const std::string long60(60, 'L');
    const LineCase cases[] = {
        {"CR LF line", "SIZE;A4;295;299;208;212\r\n", {{"A4", 295, 299, 208, 212}}},
        {"no line end at the end", "SIZE;A3;417;421;294;298", {{"A3", 417, 421, 294, 298}}},
        {"SIZES qualifies", "SIZES;A4;1;2;3;4\n", {{"A4", 1, 2, 3, 4}}},
        {"small letters", "size;A4;1;2;3;4\nSize;A4;1;2;3;4\n", {}},
        {"leading blank", " SIZE;A4;1;2;3;4\n", {}},
        {"leading tab", "\tSIZE;A4;1;2;3;4\n", {}},
        {"leading semicolons", ";SIZE;A4;1;2;3;4\n;;;SIZE;A5;5;6;7;8\n", {{"A4", 1, 2, 3, 4}, {"A5", 5, 6, 7, 8}}},
        {"double separators", "SIZE;;A4;;1;2;;;3;4\n", {{"A4", 1, 2, 3, 4}}},
        {"decimal point", "SIZE;A4;297.5;300;208,5;212\n", {{"A4", 297, 300, 208, 212}}},
        {"units after digits", "SIZE;A4;295mm;299 mm;208cm;212\r\n", {{"A4", 295, 299, 208, 212}}},
        {"blanks before numbers", "SIZE;A4; 295;\t299;  208 ;212\n", {{"A4", 295, 299, 208, 212}}},
        {"signs", "SIZE;Upside;-299;-295;+208;212\n", {{"Upside", -299, -295, 208, 212}}},
        {"no leading digits", "SIZE;X;abc;mm5;-;.5\n", {{"X", 0, 0, 0, 0}}},
        {"number beyond 32 bits", "SIZE;Big;99999999999;-99999999999;1;2\n", {{"Big", INT32_MAX, INT32_MIN, 1, 2}}},
        {"label keeps blanks and carriage return", "SIZE; Plan A1 ;1;2;3;4\nSIZE;A\r;1;2;3;4\n",
         {{" Plan A1 ", 1, 2, 3, 4}, {"A\r", 1, 2, 3, 4}}},
        {"label cut to 51", "SIZE;" + long60 + ";1;2;3;4\n", {{long60.substr(0, 51), 1, 2, 3, 4}}},
        {"fields after the sixth ignored", "SIZE;A4;1;2;3;4;210 x 297 mm;9\n", {{"A4", 1, 2, 3, 4}}},
        {"short lines skipped", "SIZE\nSIZE;A4\nSIZE;A4;1;2;3\r\nSIZE;A4;1;2;3;\n", {}},
        {"comments and headers ignored", "# SIZE;A4;1;2;3;4\n[Sizes]\n\n;\n\r\nA4;1;2;3;4\n", {}},
        {"file order kept", "SIZE;B;1;1;1;1\n# between\nSIZE;A;2;2;2;2\nSIZE;B;3;3;3;3\n",
         {{"B", 1, 1, 1, 1}, {"A", 2, 2, 2, 2}, {"B", 3, 3, 3, 3}}},
        {"no size lines", "# nothing here\n", {}},
        {"empty file", "", {}},
        // A piece holds 254 characters: what follows them is read as a line of its own.
        {"rest after 254 characters is a line", "#" + long253 + "SIZE;Tail;1;2;3;4\n", {{"Tail", 1, 2, 3, 4}}},
        {"rest after 253 characters is not", "#" + long253.substr(1) + "SIZE;Tail;1;2;3;4\n", {}},
        {"size line with a long note", "SIZE;A4;1;2;3;4;" + long253 + "SIZE;X\n", {{"A4", 1, 2, 3, 4}}},
        {"line of exactly 254 with its line feed", "#" + long253.substr(1) + "\nSIZE;A4;1;2;3;4\n",
         {{"A4", 1, 2, 3, 4}}},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(readText(c.text), c.rows) << c.name;
}

TEST(SizeTableFile, StopsAtCapacity)
{
    std::string text;
    for (int i = 0; i < sizeClassCapacity + 5; ++i)
        text += "SIZE;C" + std::to_string(i) + ";" + std::to_string(i) + ";1;2;3\n";
    std::vector<Row> rows = readText(text);
    ASSERT_EQ(rows.size(), static_cast<size_t>(sizeClassCapacity));
    EXPECT_EQ(rows.back(), (Row{"C199", 199, 1, 2, 3}));
}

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
    readSizeLines(file, table);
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

TEST_F(SizeTableOnDisk, FileThatCannotBeOpenedLeavesTheTable)
{
    const std::string missing = (folder / "Plug_ins" / "Tobrinel.ini").string();
    // An empty path is what a path too long to build leaves.
    for (const std::string& path : {missing, std::string()}) {
        SizeClassTable table = tableAfterARun();
        SizeClassTable before = table;
        EXPECT_FALSE(readSizeTable(path.c_str(), table)) << path;
        EXPECT_EQ(std::memcmp(&table, &before, sizeof table), 0) << path;
    }
}

TEST_F(SizeTableOnDisk, ReadableFileReplacesTheTable)
{
    const std::filesystem::path path = folder / "Tobrinel.ini";
    std::ofstream(path, std::ios::binary) << "# plans\r\nSIZE;A1;837;843;591;595\r\n";
    SizeClassTable table = tableAfterARun();
    EXPECT_TRUE(readSizeTable(path.string().c_str(), table));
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
    const std::string folder233 = "/" + std::string(232, 'd');   // with "/Plug_ins/Tobrinel.ini": 255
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

TEST(SizeTablePath, DevicePathIsThePlatformPathOnUnix)
{
    char text[pathSize] = "/home/u/viewer/Plug_ins/Tobrinel.ini";
    diPathToPlatformPath(text);
    EXPECT_STREQ(text, "/home/u/viewer/Plug_ins/Tobrinel.ini");
}

}  // namespace
