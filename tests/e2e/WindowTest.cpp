// tobrinel-window as a person uses it: the real program on a virtual X
// screen (Xvfb), worked by real input through xdotool, checked by the files
// it writes and by screenshots of its windows.
#include "tests/support/PdfFixtures.h"
#include "tests/support/ProgramRunner.h"
#include "ui/OptionsDialog.h"

#include <gtest/gtest.h>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

extern char** environ;

namespace {

// Both dialogs' sizes in dialog units, as their templates give them.
const double optionsWidthUnits = 186;
const double optionsHeightUnits = 87;
const double progressWidthUnits = 135;
const double progressHeightUnits = 42;

// The program's path as the shell finds it; "" when it is not installed.
std::string toolPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (access((folder + "/" + program).c_str(), X_OK) == 0)
            return folder + "/" + program;
    }
    return "";
}

// What the tests need beyond the program; empty when all is there.
std::string missingTools()
{
    for (const char* tool : {"Xvfb", "xdotool", "import", "convert"}) {
        if (toolPath(tool).empty())
            return std::string(tool) + " is not installed (scripts/setup.sh installs it)";
    }
    return "";
}

// An X server of its own for each test, on a screen of a size no other
// server uses; Xvfb says when it is ready. A display that another server on
// the machine holds already (its lock out of our sight, its socket in the
// shared abstract namespace) shows another size, and the next number is tried.
class VirtualScreen {
public:
    VirtualScreen()
    {
        for (int tries = 0; tries < 8 && display.empty(); ++tries) {
            std::string candidate = ":" + std::to_string(200 + (getpid() * 7 + tries * 131) % 700);
            if (start(candidate) && screenSize(candidate) == "1031x773")
                display = candidate;
            else
                stop();
        }
    }
    ~VirtualScreen() { stop(); }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    std::string display;   // "" when no server could be had

private:
    bool start(const std::string& candidate)
    {
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        std::string fd = std::to_string(ends[1]);
        // -noreset: a server that resets when its last client goes refuses
        // the next one for a moment, and the tests' clients come and go.
        std::vector<std::string> args = {"Xvfb", candidate, "-displayfd", fd, "-screen", "0", "1031x773x24",
                                         "-nolisten", "tcp", "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, ends[0]);
        if (posix_spawnp(&server, "Xvfb", &actions, nullptr, argv.data(), environ) != 0)
            server = 0;
        posix_spawn_file_actions_destroy(&actions);
        close(ends[1]);
        pollfd said = {ends[0], POLLIN, 0};
        char number[16] = {};
        bool ready = server != 0 && poll(&said, 1, 10000) == 1 && read(ends[0], number, sizeof number - 1) > 0;
        close(ends[0]);
        return ready;
    }

    void stop()
    {
        if (server != 0) {
            kill(server, SIGTERM);
            waitpid(server, nullptr, 0);
            server = 0;
        }
    }

    static std::string screenSize(const std::string& candidate)
    {
        ProgramOptions options;
        options.environment = {"DISPLAY=" + candidate};
        std::string size = runProgram({toolPath("xdotool"), "getdisplaygeometry"}, options).out;
        std::replace(size.begin(), size.end(), ' ', 'x');
        return size.substr(0, size.find('\n'));
    }

    pid_t server = 0;
};

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The desktop the program runs on: the screen, and a default application
// for text and PDF files that only notes what it was asked to open.
class Desktop {
public:
    explicit Desktop(const std::string& folder) : home(folder + "/home")
    {
        fs::create_directories(home + "/data/applications");
        fs::create_directories(home + "/config");
        writeFileBytes(home + "/opener", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + openedLog() + "'\n");
        fs::permissions(home + "/opener", fs::perms::owner_all);
        writeFileBytes(home + "/data/applications/tobrinel-test-opener.desktop",
                       "[Desktop Entry]\nType=Application\nName=Opener\nExec=" + home +
                           "/opener %f\nMimeType=text/plain;application/pdf;\n");
        // The system's data without its applications: no program of the
        // machine's opens anything for the tests.
        fs::create_directories(home + "/share");
        for (const char* data : {"glib-2.0", "icons", "mime", "themes"}) {
            std::error_code absent;
            fs::create_directory_symlink(std::string("/usr/share/") + data, home + "/share/" + data, absent);
        }
        writeFileBytes(home + "/config/mimeapps.list", "[Default Applications]\n"
                                                       "text/plain=tobrinel-test-opener.desktop\n"
                                                       "application/pdf=tobrinel-test-opener.desktop\n");
    }

    VirtualScreen screen;
    std::string home;

    std::string openedLog() const { return home + "/opened.log"; }
    std::string opened() const { return fileExists(openedLog()) ? readFileBytes(openedLog()) : ""; }

    ProgramOptions options(const std::string& workingFolder = "") const
    {
        ProgramOptions options;
        options.workingFolder = workingFolder;
        options.environment = {"DISPLAY=" + screen.display, "GDK_BACKEND=x11", "NO_AT_BRIDGE=1",
                               "GSETTINGS_BACKEND=memory", "HOME=" + home, "XDG_DATA_HOME=" + home + "/data",
                               "XDG_CONFIG_HOME=" + home + "/config", "XDG_CACHE_HOME=" + home + "/cache",
                               "XDG_DATA_DIRS=" + home + "/share"};
        return options;
    }

    std::string xdo(const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> argv{toolPath("xdotool")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return runProgram(argv, options()).out;
    }

    // The first visible window whose title the pattern matches, other than
    // `other`; "" when none came in time.
    std::string waitForWindow(const std::string& pattern, double seconds = 20, const std::string& other = "") const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            std::stringstream found(xdo({"search", "--onlyvisible", "--name", pattern}));
            for (std::string window; std::getline(found, window);) {
                if (window != other)
                    return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return "";
    }

    bool shown(const std::string& window) const
    {
        std::stringstream visible(xdo({"search", "--onlyvisible", "--name", ""}));
        for (std::string line; std::getline(visible, line);) {
            if (line == window)
                return true;
        }
        return false;
    }

    // The titles of the windows on screen, for a failure's message.
    std::string onScreen() const
    {
        std::string titles;
        std::stringstream windows(xdo({"search", "--onlyvisible", "--name", ""}));
        for (std::string window; std::getline(windows, window);)
            titles += "\"" + xdo({"getwindowname", window}).substr(0, 200) + "\" ";
        return titles;
    }

    bool waitUntilGone(const std::string& pattern, double seconds = 20) const
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (xdo({"search", "--onlyvisible", "--name", pattern}).empty())
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
        return false;
    }

    Geometry geometry(const std::string& window) const
    {
        std::map<std::string, int> values;
        std::stringstream lines(xdo({"getwindowgeometry", "--shell", window}));
        for (std::string line; std::getline(lines, line);) {
            size_t equals = line.find('=');
            if (equals != std::string::npos)
                values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
        }
        return {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    }

    // A real click: the pointer moves there, waits for the window to see it, and presses.
    void click(const std::string& window, int x, int y) const
    {
        xdo({"mousemove", "--window", window, std::to_string(x), std::to_string(y), "sleep", "0.15", "click", "1"});
    }

    void key(const std::string& keys) const { xdo({"key", keys}); }

    // What a window manager sends when the user closes a window.
    void closeWindow(const std::string& window) const
    {
        Display* x = XOpenDisplay(screen.display.c_str());
        if (x == nullptr)
            return;
        XEvent close = {};
        close.xclient.type = ClientMessage;
        close.xclient.window = std::stoul(window);
        close.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(x, close.xclient.window, False, NoEventMask, &close);
        XCloseDisplay(x);
    }

    // The pixels of a part of a window, as raw RGB. The shot is taken of
    // the whole screen: a shot of one window holds the X server until that
    // window's program answers, which a split keeps it from doing.
    std::string pixels(const std::string& window, const Geometry& part) const
    {
        Geometry at = geometry(window);
        std::string crop = std::to_string(part.width) + "x" + std::to_string(part.height) + "+" +
                           std::to_string(at.x + part.x) + "+" + std::to_string(at.y + part.y);
        return runProgram({toolPath("timeout"), "3", "import", "-window", "root", "-crop", crop, "rgb:-"}, options())
            .out;
    }

    // For the README: a picture of the window, when the run is asked for
    // them, once it has had time to draw.
    void keepScreenshot(const std::string& window, const std::string& name, double settle = 1) const
    {
        const char* folder = std::getenv("TOBRINEL_SCREENSHOTS");
        if (folder == nullptr || *folder == '\0')
            return;
        std::this_thread::sleep_for(std::chrono::duration<double>(settle));
        Geometry at = geometry(window);
        std::string crop = std::to_string(at.width) + "x" + std::to_string(at.height) + "+" + std::to_string(at.x) +
                           "+" + std::to_string(at.y);
        runProgram({toolPath("timeout"), "5", "import", "-window", "root", "-crop", crop, "-colors", "64",
                    std::string(folder) + "/" + name + ".png"},
                   options());
    }
};

// The part of a dialog that an item covers, from its template rectangle in
// dialog units and the dialog's size on screen.
Geometry itemArea(const Geometry& dialog, double widthUnits, double heightUnits, int x, int y, int width, int height)
{
    double across = dialog.width / widthUnits;
    double down = dialog.height / heightUnits;
    return {static_cast<int>(x * across), static_cast<int>(y * down), static_cast<int>(width * across),
            static_cast<int>(height * down)};
}

void clickItem(const Desktop& desktop, const std::string& dialog, int x, int y, int width, int height)
{
    Geometry area = itemArea(desktop.geometry(dialog), optionsWidthUnits, optionsHeightUnits, x, y, width, height);
    // Check boxes take clicks on their box, at the left.
    desktop.click(dialog, area.x + std::min(area.width / 2, 8), area.y + area.height / 2);
}

void clickKeepBookmarks(const Desktop& desktop, const std::string& dialog) { clickItem(desktop, dialog, 18, 43, 107, 10); }

void clickSplit(const Desktop& desktop, const std::string& dialog) { clickItem(desktop, dialog, 67 + 20, 66, 10, 14); }

const char optionsTitle[] = "^Tobrinel v1\\.02$";
const char alertTitle[] = "^Tobrinel$";
const char progressTitle[] = "^Tobrinel - Progress$";

// Presses the plug-in's button, the tool bar's fourth, before its group's
// end; gives the Options dialog. A window just mapped may not take the first
// click yet: the press is tried again while no dialog came.
std::string pressToolButton(const Desktop& desktop, const std::string& window)
{
    for (int tries = 0; tries < 5; ++tries) {
        desktop.click(window, 157, 45);
        std::string options = desktop.waitForWindow(optionsTitle, 1);
        if (!options.empty())
            return options;
    }
    return "";
}

// A drawing set of mixed sizes, each page with a bookmark.
void writeDrawingSet(const std::string& path)
{
    PdfRecipe recipe;
    recipe.pages = {{595.28, 841.89}, {1190.55, 841.89}, {612, 792}, {1000, 500}, {595.28, 841.89}};
    for (int page = 1; page <= 5; ++page)
        recipe.outline.push_back({"Sheet " + std::to_string(page), page, {}});
    writePdf(path, recipe);
}

// An output by what it holds: its pages' boxes and markers, its bookmarks.
std::string structure(const std::string& path)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    std::ostringstream out;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
        out << "page " << readMarker(page.getObjectHandle()) << " " << page.getMediaBox().unparse() << "\n";
    for (QPDFOutlineObjectHelper& mark : QPDFOutlineDocumentHelper(pdf).getTopLevelOutlines())
        out << "bookmark " << mark.getTitle() << "\n";
    return out.str();
}

// Every file beside the source: outputs by structure, the report as its bytes
// with the folder taken out.
std::map<std::string, std::string> outputsIn(const std::string& folder)
{
    std::map<std::string, std::string> outputs;
    for (const std::string& name : listFolder(folder)) {
        if (name == "plan.pdf" || name == "home")
            continue;
        std::string path = folder + "/" + name;
        if (fs::path(name).extension() == ".pdf") {
            outputs[name] = structure(path);
            continue;
        }
        std::string text = readFileBytes(path);
        for (size_t at; (at = text.find(folder)) != std::string::npos;)
            text.replace(at, folder.size(), "<dir>");
        outputs[name] = text;
    }
    return outputs;
}

const char drawingSetReport[] =
    "Tobrinel v1.02\r\n"
    "-------------------------\r\n"
    "\r\n"
    "PDF Filename          : <dir>/plan.pdf\r\n"
    "Total Pages           : 5\r\n"
    "\r\n"
    "Split to file(s)\r\n"
    "----------------\r\n"
    "<dir>/plan_A3_landscape.pdf = 1 Pages\r\n"
    "<dir>/plan_A4.pdf = 2 Pages\r\n"
    "<dir>/plan_Letter.pdf = 1 Pages\r\n"
    "<dir>/plan_13.89x6.94.pdf = 1 Pages\r\n";

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string missing = missingTools();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        folder = makeTestFolder();
        desktop = std::make_unique<Desktop>(folder);
        ASSERT_FALSE(desktop->screen.display.empty()) << "Xvfb did not start";
    }

    // `environment`: "NAME=value" added to the desktop's.
    std::unique_ptr<StartedProgram> startWindow(const std::vector<std::string>& files,
                                                const std::vector<std::string>& environment = {})
    {
        std::vector<std::string> argv{TOBRINEL_WINDOW_PROGRAM};
        argv.insert(argv.end(), files.begin(), files.end());
        ProgramOptions options = desktop->options(folder);
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        return std::make_unique<StartedProgram>(argv, options);
    }

    // For a failure's message: what was on screen, and what the program said
    // before it was ended.
    std::string whatHappened(StartedProgram& program)
    {
        std::string screen = desktop->onScreen();
        program.signal(SIGTERM);
        return "on screen: " + screen + "\nstderr: " + program.wait().err;
    }

    // Escape at the question after the report (No: nothing is opened), then
    // at the Options dialog that comes back; false when either did not end.
    bool declineAndEndOptions(const std::string& question)
    {
        desktop->click(question, 10, 10);
        desktop->key("Escape");
        std::string again = desktop->waitForWindow(optionsTitle, 5);
        if (again.empty())
            return false;
        desktop->click(again, 5, 5);
        desktop->key("Escape");
        return desktop->waitUntilGone(optionsTitle, 5);
    }

    // Closes the viewer's window, as a user ends the program; its end.
    ProgramResult quit(StartedProgram& program, const std::string& window)
    {
        desktop->closeWindow(window);
        return program.wait();
    }

    std::string folder;
    std::unique_ptr<Desktop> desktop;
};

TEST_F(WindowTest, WindowToolButtonSplitsWithBookmarksAsTheCommandDoes)
{
    writeDrawingSet(folder + "/plan.pdf");
    auto program = startWindow({"plan.pdf"});
    std::string window = desktop->waitForWindow("^plan\\.pdf - Tobrinel$");
    ASSERT_FALSE(window.empty()) << "the viewer's window never showed the document in its title; "
                                 << whatHappened(*program);
    desktop->keepScreenshot(window, "window");

    std::string options = pressToolButton(*desktop, window);
    ASSERT_FALSE(options.empty()) << "the tool button did not bring up the Options dialog";
    // "Setup Page Sizes" opens the size table with the desktop's opener;
    // "WebSite" finds none for its address and says so; the dialog stays.
    clickItem(*desktop, options, 15, 23, 70, 14);
    clickItem(*desktop, options, 7 + 20, 66, 10, 14);
    std::string failure = desktop->waitForWindow(alertTitle, 5);
    ASSERT_FALSE(failure.empty()) << "no message that the web page could not be opened";
    desktop->click(failure, 10, 10);
    desktop->key("Return");
    for (int tries = 0; tries < 50 && desktop->shown(failure); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    clickKeepBookmarks(*desktop, options);
    desktop->keepScreenshot(options, "options-dialog");
    clickSplit(*desktop, options);

    std::string question = desktop->waitForWindow(alertTitle);
    ASSERT_FALSE(question.empty()) << "no question after the split";
    // Enter is Yes: the report opens with the desktop's opener.
    desktop->click(question, 10, 10);
    desktop->key("Return");
    std::string again = desktop->waitForWindow(optionsTitle, 5);
    ASSERT_FALSE(again.empty()) << "the Options dialog did not come back after the split";
    desktop->click(again, 5, 5);
    desktop->key("Escape");
    EXPECT_TRUE(desktop->waitUntilGone(optionsTitle, 5)) << "Escape did not end the Options dialog";
    ProgramResult result = quit(*program, window);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Done!, Do you wish to open report now ? yes"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find(std::string("Could not open ") + webSiteAddress), std::string::npos) << result.err;
    EXPECT_EQ(desktop->opened(), fs::canonical(fs::path(TOBRINEL_WINDOW_PROGRAM).parent_path() / "Plug_ins/Tobrinel.ini")
                                         .string() +
                                     "\n" + folder + "/plan_split_report.txt\n");
    std::map<std::string, std::string> written = outputsIn(folder);
    EXPECT_EQ(written["plan_split_report.txt"], drawingSetReport);
    EXPECT_EQ(written["plan_A4.pdf"], "page 1 [ 0 0 595.28 841.89 ]\npage 5 [ 0 0 595.28 841.89 ]\n"
                                       "bookmark Sheet 1\nbookmark Sheet 5\n");

    // The command, told the same, writes the same.
    std::string byCommand = folder + "/command";
    fs::create_directories(byCommand);
    fs::copy_file(folder + "/plan.pdf", byCommand + "/plan.pdf");
    ProgramResult command = runProgram({TOBRINEL_PROGRAM, "--quiet", "-b", byCommand + "/plan.pdf"});
    ASSERT_EQ(command.exitCode, 0) << command.err;
    written.erase("command");
    EXPECT_EQ(written, outputsIn(byCommand));
}

TEST_F(WindowTest, WindowExtensionsItemAndKeysInTemplateOrder)
{
    writeDrawingSet(folder + "/plan.pdf");
    auto program = startWindow({"plan.pdf"});
    std::string window = desktop->waitForWindow("^plan\\.pdf - Tobrinel$");
    ASSERT_FALSE(window.empty()) << whatHappened(*program);
    auto chooseExtensionsItem = [&] {
        desktop->click(window, 82, 12);
        // The menu is a window of its own, named after the program; its first item is the plug-in's.
        std::string menu = desktop->waitForWindow("^tobrinel-window$", 5);
        ASSERT_FALSE(menu.empty()) << "the Extensions menu did not open";
        Geometry shown = desktop->geometry(menu);
        desktop->click(menu, shown.width / 2, shown.height / 3);
    };

    // The focus starts on the first item, "Keep bookmarks", and Tab takes it
    // on in template order: "&Cancel", then "Split". (In the order of their
    // places, "WebSite" would come first.)
    chooseExtensionsItem();
    std::string options = desktop->waitForWindow(optionsTitle, 5);
    ASSERT_FALSE(options.empty()) << "the Extensions item did not bring up the Options dialog";
    desktop->click(options, 5, 5);
    desktop->key("Tab");
    desktop->key("space");
    EXPECT_TRUE(desktop->waitUntilGone(optionsTitle, 5)) << "the second item is not \"&Cancel\"";
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"home", "plan.pdf"})) << "\"&Cancel\" split all the same";
    EXPECT_EQ(desktop->opened(), "") << "the second item opened something";

    chooseExtensionsItem();
    options = desktop->waitForWindow(optionsTitle, 5);
    ASSERT_FALSE(options.empty());
    desktop->click(options, 5, 5);
    desktop->key("space");
    desktop->key("Tab");
    desktop->key("Tab");
    desktop->key("space");
    std::string question = desktop->waitForWindow(alertTitle);
    ASSERT_FALSE(question.empty()) << "no question after the split";
    EXPECT_TRUE(declineAndEndOptions(question)) << "Escape did not end the question and the Options dialog";
    ProgramResult result = quit(*program, window);

    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Done!, Do you wish to open report now ? no"), std::string::npos) << result.err;
    EXPECT_EQ(desktop->opened(), "");
    std::map<std::string, std::string> written = outputsIn(folder);
    EXPECT_EQ(written["plan_split_report.txt"], drawingSetReport);
    EXPECT_EQ(written["plan_A4.pdf"], "page 1 [ 0 0 595.28 841.89 ]\npage 5 [ 0 0 595.28 841.89 ]\n"
                                       "bookmark Sheet 1\nbookmark Sheet 5\n");
}

TEST_F(WindowTest, WindowWithoutADocumentDisablesTheItemAndOpensWithFileOpen)
{
    writeDrawingSet(folder + "/plan.pdf");
    auto program = startWindow({});
    std::string window = desktop->waitForWindow("^Tobrinel$");
    ASSERT_FALSE(window.empty()) << whatHappened(*program);

    // The item asks the plug-in's enable procedure: without a document it is
    // disabled, and choosing it does nothing.
    desktop->click(window, 82, 12);
    std::string menu = desktop->waitForWindow("^tobrinel-window$", 5);
    ASSERT_FALSE(menu.empty()) << "the Extensions menu did not open";
    Geometry shown = desktop->geometry(menu);
    desktop->click(menu, shown.width / 2, shown.height / 3);
    EXPECT_EQ(desktop->waitForWindow(optionsTitle, 1), "") << "a disabled item ran the command";
    desktop->key("Escape");
    ASSERT_TRUE(desktop->waitUntilGone("^tobrinel-window$", 5));

    // The button has no enable procedure: it runs the command, and "Split"
    // then tells that there is no document.
    std::string options = pressToolButton(*desktop, window);
    ASSERT_FALSE(options.empty());
    clickSplit(*desktop, options);
    // Without a document the viewer's own title is "Tobrinel" too.
    std::string note = desktop->waitForWindow(alertTitle, 5, window);
    ASSERT_FALSE(note.empty()) << "no note that no document is open";
    desktop->click(note, 10, 10);
    desktop->key("Return");
    for (int tries = 0; tries < 50 && desktop->shown(note); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_FALSE(desktop->shown(note));
    EXPECT_EQ(desktop->xdo({"search", "--onlyvisible", "--name", optionsTitle}), "")
        << "the Options dialog came back without a document";

    // File > Open by its key; the chooser takes a typed path.
    desktop->click(window, 450, 300);
    desktop->key("ctrl+o");
    std::string chooser = desktop->waitForWindow("^Open$", 5);
    ASSERT_FALSE(chooser.empty()) << "on screen: " << desktop->onScreen();
    desktop->click(chooser, 20, 60);
    desktop->xdo({"type", "--delay", "20", folder + "/plan.pdf"});
    desktop->key("Return");
    EXPECT_FALSE(desktop->waitForWindow("^plan\\.pdf - Tobrinel$", 10).empty())
        << "the file chosen did not open; on screen: " << desktop->onScreen();
    ProgramResult result = quit(*program, window);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("Please load a pdf document first!"), std::string::npos) << result.err;
    EXPECT_EQ(listFolder(folder), (std::vector<std::string>{"home", "plan.pdf"}));
}

// The pixels among raw RGB ones that are not white: lines and letters drawn
// on the strip's white ground.
int drawnPixels(const std::string& rgb)
{
    int drawn = 0;
    for (size_t at = 0; at + 2 < rgb.size(); at += 3) {
        if (std::min({static_cast<unsigned char>(rgb[at]), static_cast<unsigned char>(rgb[at + 1]),
                      static_cast<unsigned char>(rgb[at + 2])}) < 230)
            ++drawn;
    }
    return drawn;
}

TEST_F(WindowTest, WindowAsksForThePasswordOfAnEncryptedDocumentAndDrawsItsPages)
{
    PdfRecipe recipe;
    recipe.pages = {{595.28, 841.89}, {1190.55, 841.89}};
    recipe.userPassword = "secret";
    recipe.ownerPassword = "owner";
    writePdf(folder + "/plan.pdf", recipe);
    auto program = startWindow({"plan.pdf"});
    // A wrong password is asked again; the right one opens the document.
    for (const char* typed : {"wrong", "secret"}) {
        std::string asked = desktop->waitForWindow("^Tobrinel - Password$", 20);
        ASSERT_FALSE(asked.empty()) << "no password asked for; " << whatHappened(*program);
        desktop->click(asked, 60, 50);
        desktop->xdo({"type", "--delay", "20", typed});
        desktop->key("Return");
        ASSERT_TRUE(desktop->waitUntilGone("^Tobrinel - Password$", 5) || std::string(typed) == "wrong");
    }
    std::string window = desktop->waitForWindow("^plan\\.pdf - Tobrinel$");
    ASSERT_FALSE(window.empty()) << "the document did not open; " << whatHappened(*program);
    // The first page's thumbnail, its frame and marker, stands where poppler draws it.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_GT(drawnPixels(desktop->pixels(window, {50, 110, 130, 170})), 300) << "the pages were not drawn";

    std::string options = pressToolButton(*desktop, window);
    ASSERT_FALSE(options.empty());
    clickSplit(*desktop, options);
    std::string question = desktop->waitForWindow(alertTitle, 20, window);
    ASSERT_FALSE(question.empty()) << "no question after the split";
    ASSERT_TRUE(declineAndEndOptions(question));
    ProgramResult result = quit(*program, window);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    // The outputs keep the source's passwords.
    for (const char* output : {"plan_A4.pdf", "plan_A3_landscape.pdf"}) {
        QPDF pdf;
        pdf.processFile((folder + "/" + output).c_str(), "secret");
        EXPECT_TRUE(pdf.isEncrypted()) << output;
        EXPECT_EQ(pdf.getAllPages().size(), 1u) << output;
    }
}

// A quarter of a million pages: a page loop long enough to be watched and stopped.
class WindowLongSplitTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        if (IsSkipped())
            return;
        source = folder + "/big.pdf";
        ProgramResult made = runProgram({MAKE_BENCH_PDF, source, "250000", "plain"});
        ASSERT_EQ(made.exitCode, 0) << made.err;
    }
    void TearDown() override
    {
        if (!folder.empty())
            fs::remove_all(folder);
    }

    // Every file of the folder but the desktop's, with its bytes.
    std::map<std::string, std::string> folderBytes() const
    {
        std::map<std::string, std::string> files;
        for (const std::string& name : listFolder(folder)) {
            if (name != "home")
                files[name] = readFileBytes(folder + "/" + name);
        }
        return files;
    }

    // Presses the button and "Split"; gives the progress window once it shows.
    std::string startSplit(const std::string& window)
    {
        std::string options = pressToolButton(*desktop, window);
        if (options.empty())
            return "";
        clickSplit(*desktop, options);
        return desktop->waitForWindow(progressTitle, 10);
    }

    std::string source;
};

TEST_F(WindowLongSplitTest, WindowProgressCounterMovesAndEscapeOrClosingStopsTheSplitLeavingTheEarlierWhole)
{
    // libqpdf's writer, several times slower, keeps each split long enough
    // to be watched and stopped on a fast machine too.
    auto program = startWindow({"big.pdf"}, {"TOBRINEL_WRITER=libqpdf"});
    std::string window = desktop->waitForWindow("^big\\.pdf - Tobrinel$", 30);
    ASSERT_FALSE(window.empty()) << whatHappened(*program);

    // A whole split, watched: shots of the counter while the window is up
    // (one taken after it went would show what lay beneath).
    std::string progress = startSplit(window);
    ASSERT_FALSE(progress.empty()) << "no progress window during the split";
    Geometry counter = itemArea(desktop->geometry(progress), progressWidthUnits, progressHeightUnits, 75, 9, 49, 8);
    std::set<std::string> countersSeen;
    for (int shot = 0; shot < 30 && countersSeen.size() < 2; ++shot) {
        std::string seen = desktop->pixels(progress, counter);
        if (!seen.empty() && !desktop->xdo({"search", "--onlyvisible", "--name", progressTitle}).empty())
            countersSeen.insert(seen);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    desktop->keepScreenshot(progress, "progress-window", 0);
    EXPECT_EQ(countersSeen.size(), 2u) << "the counter did not move while the pages were split";
    std::string question = desktop->waitForWindow(alertTitle, 30);
    ASSERT_FALSE(question.empty()) << "the split did not end with its question";
    desktop->click(question, 10, 10);
    desktop->key("Escape");
    std::string options = desktop->waitForWindow(optionsTitle, 5);
    ASSERT_FALSE(options.empty());
    desktop->click(options, 5, 5);
    desktop->key("Escape");
    ASSERT_TRUE(desktop->waitUntilGone(optionsTitle, 5));
    const std::map<std::string, std::string> before = folderBytes();
    ASSERT_GT(before.size(), 3u) << "the split wrote nothing";

    // Escape in the progress window: the split stops and says so, and the
    // earlier split stays as it was.
    progress = startSplit(window);
    ASSERT_FALSE(progress.empty());
    desktop->key("Escape");
    std::string note = desktop->waitForWindow(alertTitle, 30);
    ASSERT_FALSE(note.empty()) << "no note that the split was stopped";
    EXPECT_TRUE(desktop->waitUntilGone(progressTitle, 1));
    EXPECT_EQ(folderBytes(), before) << "a stopped split changed the earlier one";
    desktop->click(note, 10, 10);
    desktop->key("Return");
    ASSERT_TRUE(desktop->waitUntilGone(alertTitle, 5));
    EXPECT_TRUE(desktop->xdo({"search", "--onlyvisible", "--name", optionsTitle}).empty())
        << "the Options dialog came back after a stopped split";

    // Closing the viewer's window in the middle of a split ends the program
    // the same way, with nothing of the split kept.
    progress = startSplit(window);
    ASSERT_FALSE(progress.empty());
    ProgramResult result = quit(*program, window);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("The split was stopped"), std::string::npos) << result.err;
    EXPECT_EQ(folderBytes(), before) << "closing the window during a split changed the earlier one";
}

}  // namespace
