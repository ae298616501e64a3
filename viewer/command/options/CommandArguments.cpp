#include "viewer/command/options/CommandArguments.h"

#include "viewer/errors/ShownNames.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char usageText[] =
    "tobrinel splits each PDF into one PDF per page size, with a short report.\n"
    "Usage: tobrinel [OPTION]... [--] FILE.pdf...\n"
    "       tobrinel -i FILE.pdf...\n"
    "       tobrinel --census [--json] FILE.pdf...\n"
    "       tobrinel --about\n"
    "       tobrinel --list [FILE.pdf...]\n"
    "The outputs stand beside each PDF: FILE_<size>.pdf, pages in source order,\n"
    "and the report FILE_split_report.txt. The split is the Tobrinel plug-in's:\n"
    "tobrinel loads the plug-ins in the Plug_ins folder beside the program, opens\n"
    "each PDF, presses the Tobrinel button and answers its Options dialog with\n"
    "\"Split\".\n"
    "  -b, --keep-bookmarks  tick \"Keep bookmarks\": each output keeps the\n"
    "                        bookmarks of its own pages\n"
    "      --open-report     open each report when done (default: leave it)\n"
    "      --quiet           print nothing for a file split without a note\n"
    "      --replace         let a split replace any file at the names it writes\n"
    "                        (default: only the outputs and report of an earlier\n"
    "                        split of the same file, as that split left them)\n"
    "  -j, --jobs=N          split N files at once, each in a process of its own\n"
    "                        (default 1; 0: one per core)\n"
    "      --password-file=FILE  open encrypted PDFs with the first line of FILE\n"
    "      --password=PW     the same with PW, which other users can read in the\n"
    "                        process list: prefer --password-file\n"
    "                        (without either, a terminal asks when a PDF needs one)\n"
    "  -i, --interactive     show the dialogs in the terminal and let you answer\n"
    "      --size-table=FILE read the size classes from FILE in place of\n"
    "                        Plug_ins/Tobrinel.ini beside the program\n"
    "      --census          choose \"Count page sizes...\" instead: print, for each\n"
    "                        output a split would write, its label, page count,\n"
    "                        path and pages; nothing is written\n"
    "      --json            with --census: one JSON object per file\n"
    "      --about           choose the plug-in's About item and print its note\n"
    "      --list            show the tool bar and the menus, each item enabled or\n"
    "                        not (while the FILEs given are open)\n"
    "  -h, --help            show this text\n"
    "      --version         show the version\n"
    "  --                    the arguments after it are files, also those that\n"
    "                        start with '-'\n"
    "Earlier outputs named again (listed in the report beside their source) and\n"
    "files named twice are skipped. Exit status: 0 when every other file was split\n"
    "(or counted), 1 otherwise, 2 on bad usage.\n";

int usageError(const std::string& problem)
{
    std::fprintf(stderr, "tobrinel: %s\nTry 'tobrinel --help' for more information.\n", problem.c_str());
    return 2;
}

namespace {

// An option that takes a value, by its long name and its short letter (or 0).
struct ValueOption {
    const char* name;
    char letter;
};

// An argument in a message, between quotes; one that holds control bytes
// in its $'...' form instead, which cannot act on the terminal.
std::string quoted(const std::string& argument)
{
    std::string shown = shownName(argument);
    return shown == argument ? "'" + argument + "'" : shown;
}

const ValueOption valueOptions[] = {{"jobs", 'j'}, {"password", 0}, {"password-file", 0}, {"size-table", 0}};

bool readJobs(const std::string& text, int& jobs)
{
    char* end = nullptr;
    long count = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || text[0] == '+' || count > mostJobs)
        return false;
    jobs = static_cast<int>(count);
    return true;
}

bool setValue(const std::string& name, const std::string& value, CommandLine& line, std::string& problem)
{
    // An empty password is one; an empty file name or number is none.
    if (value.empty() && name != "password") {
        problem = "option '--" + name + "' needs a value";
        return false;
    }
    if (name == "jobs") {
        if (readJobs(value, line.jobs))
            return true;
        problem = "invalid number of jobs " + quoted(value) + " (a whole number up to " + std::to_string(mostJobs) +
                  ", 0 for one per core)";
        return false;
    }
    if (name == "size-table") {
        line.sizeTable = value;
        return true;
    }
    bool byOption = name == "password";
    (byOption ? line.passwordByOption : line.passwordByFile) = true;
    (byOption ? line.password : line.passwordFile) = value;
    return true;
}

// The last mode named would win silently over the one before it.
void setMode(Mode mode, CommandLine& line)
{
    line.modesMixed = line.modesMixed || (line.mode != Mode::split && line.mode != mode);
    line.mode = mode;
}

// Options that take no value, by long name; false for an unknown one.
bool setFlag(const std::string& name, CommandLine& line)
{
    if (name == "keep-bookmarks")
        line.session.keepBookmarks = true;
    else if (name == "open-report")
        line.session.openReport = true;
    else if (name == "quiet")
        line.session.quiet = true;
    else if (name == "replace")
        line.session.replace = true;
    else if (name == "interactive")
        line.interactive = true;
    else if (name == "about")
        setMode(Mode::about, line);
    else if (name == "list")
        setMode(Mode::list, line);
    else if (name == "census")
        setMode(Mode::census, line);
    else if (name == "json")
        line.json = true;
    else
        return false;
    return true;
}

const ValueOption* valueOptionNamed(const std::string& name)
{
    for (const ValueOption& option : valueOptions) {
        if (name == option.name)
            return &option;
    }
    return nullptr;
}

const ValueOption* valueOptionLettered(char letter)
{
    for (const ValueOption& option : valueOptions) {
        if (option.letter == letter)
            return &option;
    }
    return nullptr;
}

const char* longNameOf(char letter)
{
    switch (letter) {
    case 'b':
        return "keep-bookmarks";
    case 'i':
        return "interactive";
    default:
        return nullptr;
    }
}

// --help and --version win over everything else, as GNU tools have it.
bool readLongOption(const std::string& arg, int argc, char** argv, int& i, CommandLine& line, std::string& problem)
{
    size_t equals = arg.find('=');
    std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
    if (const ValueOption* option = valueOptionNamed(name)) {
        if (equals != std::string::npos)
            return setValue(name, arg.substr(equals + 1), line, problem);
        if (i + 1 >= argc) {
            problem = "option '--" + name + "' needs a value";
            return false;
        }
        return setValue(option->name, argv[++i], line, problem);
    }
    if (equals != std::string::npos && (setFlag(name, line) || name == "help" || name == "version")) {
        problem = "option '--" + name + "' takes no value";
        return false;
    }
    if (name == "help" || name == "version") {
        (name == "help" ? line.help : line.version) = true;
        return true;
    }
    if (setFlag(name, line))
        return true;
    problem = "unknown option " + quoted(arg);
    return false;
}

bool readShortOptions(const std::string& arg, int argc, char** argv, int& i, CommandLine& line, std::string& problem)
{
    for (size_t at = 1; at < arg.size(); ++at) {
        char letter = arg[at];
        if (const ValueOption* option = valueOptionLettered(letter)) {
            if (at + 1 < arg.size())
                return setValue(option->name, arg.substr(at + 1), line, problem);
            if (i + 1 >= argc) {
                problem = std::string("option '-") + letter + "' needs a value";
                return false;
            }
            return setValue(option->name, argv[++i], line, problem);
        }
        if (letter == 'h') {
            line.help = true;
            continue;
        }
        const char* name = longNameOf(letter);
        if (name == nullptr) {
            problem = "unknown option " + quoted(std::string("-") + letter);
            return false;
        }
        setFlag(name, line);
    }
    return true;
}

bool readArguments(int argc, char** argv, CommandLine& line, std::string& problem)
{
    bool onlyFiles = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        bool read = true;
        if (onlyFiles || arg.empty() || arg[0] != '-') {
            line.files.push_back(arg);
        } else if (arg == "-") {
            // Outputs go beside their source, and standard input has no place.
            problem = "cannot split standard input ('-'); for a file named '-', put '--' before it";
            return false;
        } else if (arg == "--") {
            onlyFiles = true;
        } else if (arg[1] == '-') {
            read = readLongOption(arg, argc, argv, i, line, problem);
        } else {
            read = readShortOptions(arg, argc, argv, i, line, problem);
        }
        if (!read)
            return false;
    }
    return true;
}

// What the options ask for together that cannot be done; "" when it can.
std::string conflictOf(const CommandLine& line)
{
    if (line.modesMixed)
        return "use only one of --about, --list and --census";
    if (line.json && line.mode != Mode::census)
        return "--json works only with --census";
    bool splitOptions =
        line.session.keepBookmarks || line.session.openReport || line.session.replace || line.jobs != 1;
    if (splitOptions && line.mode != Mode::split)
        return "-b, -j, --open-report and --replace work only when splitting";
    // An empty password is one too, so which of the two should serve would be a guess.
    if (line.passwordByOption && line.passwordByFile)
        return "give either --password or --password-file, not both";
    bool needsFiles = line.mode == Mode::split || line.mode == Mode::census;
    if (needsFiles && line.files.empty())
        return "no PDF file named";
    if (line.mode == Mode::about && !line.files.empty())
        return "--about takes no files, but " + quoted(line.files.front()) + " was named";
    if (line.interactive && line.mode == Mode::census)
        return "--census cannot be answered in -i";
    if (line.interactive && line.jobs != 1)
        return "-i answers one file at a time: it cannot be used with -j";
    return "";
}

}  // namespace

bool readCommandLine(int argc, char** argv, CommandLine& line, std::string& problem)
{
    if (!readArguments(argc, argv, line, problem))
        return false;
    if (line.help || line.version)
        return true;
    problem = conflictOf(line);
    return problem.empty();
}
