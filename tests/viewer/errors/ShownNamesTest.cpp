#include "viewer/errors/ShownNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct NameCase {
    const char* name;
    std::string raw;
    std::string shown;
};

TEST(ShownNames, NamesWithBytesATerminalActsOnAreQuotedForTheShell)
{
    const NameCase cases[] = {
        {"plain", "/home/me/plan.pdf", "/home/me/plan.pdf"},
        {"blanks, quotes and backslashes alone stay", "/tmp/it's a \\plan\".pdf", "/tmp/it's a \\plan\".pdf"},
        {"UTF-8 text stays", "/tmp/Pl\xC3\xA4ne \xE5\x9B\xBE \xF0\x9F\x93\x90.pdf",
         "/tmp/Pl\xC3\xA4ne \xE5\x9B\xBE \xF0\x9F\x93\x90.pdf"},
        {"ESC and BEL: a title set", "x\033]0;owned\a.pdf", "$'x\\033]0;owned\\a.pdf'"},
        {"CR LF: a forged line", "a\r\nsplit b.pdf", "$'a\\r\\nsplit b.pdf'"},
        {"tab, backspace, vertical tab, form feed", "\t\b\v\f", "$'\\t\\b\\v\\f'"},
        {"other controls in octal", std::string("\x01\x1F\x7F", 3), "$'\\001\\037\\177'"},
        {"a C1 control in UTF-8 (CSI)", "a\xC2\x9B" "2J", "$'a\\302\\2332J'"},
        {"a byte that is no UTF-8", "caf\xE9.pdf", "$'caf\\351.pdf'"},
        {"an overlong form and a surrogate", "\xC0\xAF\xED\xA0\x80", "$'\\300\\257\\355\\240\\200'"},
        {"a sequence cut short", "\xE5\x9B", "$'\\345\\233'"},
        {"quote and backslash escaped within $'...'", "it's\\\n", "$'it\\'s\\\\\\n'"},
        {"empty", "", ""},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(shownName(c.raw), c.shown) << c.name;
}

struct MessageCase {
    const char* name;
    std::string raw;
    std::vector<std::string> names;
    std::string shown;
};

TEST(ShownNames, MessagesShowTheirNamesQuotedAndKeepTheirOwnLines)
{
    const std::string forged = "/tmp/y\nsplit z.pdf";
    const MessageCase cases[] = {
        {"no names: as it is", "Loaded OK\nThe table holds 200 classes", {}, "Loaded OK\nThe table holds 200 classes"},
        {"a name with a line end, known", "Cannot open " + forged + ".pdf: damaged", {forged + ".pdf"},
         "Cannot open $'/tmp/y\\nsplit z.pdf.pdf': damaged"},
        {"the longest known name wins", "Cannot save " + forged + "_A4.pdf: full",
         {forged + ".pdf", forged, "y\nsplit z"},
         "Cannot save $'/tmp/y\\nsplit z.pdf'_A4.pdf: full"},
        {"control bytes outside any name", "label \033[2J\033[H of\r", {},
         "label $'\\033'[2J$'\\033'[H of$'\\r'"},
        {"a run of them is one quote", "a\033\a\nb", {}, "a$'\\033\\a'\nb"},
        {"names that need nothing are left", "split /tmp/plan.pdf: 6", {"/tmp/plan.pdf"}, "split /tmp/plan.pdf: 6"},
    };
    for (const MessageCase& c : cases) {
        EXPECT_EQ(shownMessage(c.raw, c.names), c.shown) << c.name;
        EXPECT_EQ(shownMessage(c.shown, c.names), c.shown) << c.name << ": shown again";
    }
}

}  // namespace
