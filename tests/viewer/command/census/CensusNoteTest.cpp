// The census note read back, and its JSON: each form the plug-in can write,
// and notes that are not a census.
#include "viewer/command/census/CensusJson.h"
#include "viewer/command/census/CensusNote.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <string>

namespace {

struct NoteCase {
    const char* name;
    std::string note;
    bool isCensus;
    std::string json;   // what the census reads as, "" when it is not one
};

const NoteCase noteCases[] = {
    {"two classes", "Page sizes of \"/d/plan.pdf\": 4 pages\n"
                    "\"A4\" = 3 Pages -> \"/d/plan_A4.pdf\" (pages 1-2, 4)\n"
                    "\"8.50x11.00\" = 1 Pages -> \"/d/plan_8.50x11.00.pdf\" (pages 3)",
     true,
     R"({"source": "/d/plan.pdf", "totalPages": 4, "classes": [)"
     R"({"label": "A4", "pages": 3, "output": "/d/plan_A4.pdf", "pageRanges": [[1, 2], [4, 4]]}, )"
     R"({"label": "8.50x11.00", "pages": 1, "output": "/d/plan_8.50x11.00.pdf", "pageRanges": [[3, 3]]}]})"},
    {"no pages", "Page sizes of \"/d/empty.pdf\": 0 pages", true,
     R"({"source": "/d/empty.pdf", "totalPages": 0, "classes": []})"},
    {"quotes, a line end and a backslash inside quoted texts",
     "Page sizes of \"/d/a \"\"b\"\"\nc\\.pdf\": 1 pages\n"
     "\"Big \"\"B\"\"\" = 1 Pages -> \"/d/a \"\"b\"\"\nc\\_Big _B_.pdf\" (pages 1)",
     true,
     R"({"source": "/d/a \"b\"\u000ac\\.pdf", "totalPages": 1, "classes": [)"
     R"({"label": "Big \"B\"", "pages": 1, "output": "/d/a \"b\"\u000ac\\_Big _B_.pdf", "pageRanges": [[1, 1]]}]})"},
    {"a path that is not UTF-8", "Page sizes of \"/d/caf\xe9 \xe2\x82\xac.pdf\": 0 pages", true,
     "{\"source\": \"/d/caf\\udce9 \xe2\x82\xac.pdf\", \"totalPages\": 0, \"classes\": []}"},
    {"a note of another kind", "Please load a pdf document first!", false, ""},
    {"a note that only begins like one", "Page sizes of \"/d/plan.pdf\": many pages", false, ""},
    {"an unclosed quote", "Page sizes of \"/d/plan.pdf: 4 pages", false, ""},
    {"a class line cut short", "Page sizes of \"/d/plan.pdf\": 1 pages\n\"A4\" = 1 Pages -> \"/d/plan_A4.pdf\" (pages 1",
     false, ""},
    {"a range without its end", "Page sizes of \"/d/p.pdf\": 2 pages\n\"A4\" = 2 Pages -> \"/d/p_A4.pdf\" (pages 1-)",
     false, ""},
    {"more after the last line", "Page sizes of \"/d/p.pdf\": 0 pages\nDone.", false, ""},
};

// A byte that is not UTF-8 is a lone surrogate escape: JSON by its grammar,
// and what Python's reader makes of it, but refused by strict readers such as
// nlohmann's, which check every other text.
void expectStrictJson(const std::string& json)
{
    if (json.find("\\udc") == std::string::npos) {
        EXPECT_NO_THROW({
            nlohmann::json parsed = nlohmann::json::parse(json);
            static_cast<void>(parsed);
        }) << json;
    }
}

TEST(CensusNote, ReadBackAsJson)
{
    for (const NoteCase& row : noteCases) {
        SCOPED_TRACE(row.name);
        Census census;
        ASSERT_EQ(parseCensusNote(row.note, census), row.isCensus);
        if (!row.isCensus)
            continue;
        std::string json = censusJson(census);
        EXPECT_EQ(json, row.json);
        expectStrictJson(json);
    }
}

struct StringCase {
    const char* name;
    std::string text;
    std::string json;
};

const StringCase stringCases[] = {
    {"plain", "A4", "\"A4\""},
    {"controls and DEL", std::string("a\tb\x01\x7f", 5), "\"a\\u0009b\\u0001\\u007f\""},
    {"valid UTF-8 kept", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x84", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x93\x84\""},
    {"a lone continuation byte", "a\x80", "\"a\\udc80\""},
    {"a cut sequence", "\xe2\x82", "\"\\udce2\\udc82\""},
    {"an overlong form", "\xc0\xaf", "\"\\udcc0\\udcaf\""},
    {"a surrogate", "\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
    {"the highest byte", "\xff", "\"\\udcff\""},
};

TEST(CensusNote, JsonStrings)
{
    for (const StringCase& row : stringCases) {
        SCOPED_TRACE(row.name);
        std::string json = jsonString(row.text);
        EXPECT_EQ(json, row.json);
        expectStrictJson(json);
    }
}

}  // namespace
