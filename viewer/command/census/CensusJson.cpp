#include "viewer/command/census/CensusJson.h"

#include <cstdio>

namespace {

// The length of the valid UTF-8 sequence at text[at], or 0 when there is none
// (overlong forms, surrogates and values past U+10FFFF are not valid).
size_t utf8Length(const std::string& text, size_t at)
{
    unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
                                  : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80)
            return 0;
    }
    unsigned char second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0;
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

std::string escaped(unsigned value)
{
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", value);
    return text;
}

std::string jsonRanges(const std::vector<PageRange>& ranges)
{
    std::string json = "[";
    for (size_t i = 0; i < ranges.size(); ++i)
        json += (i == 0 ? "[" : ", [") + std::to_string(ranges[i].first) + ", " + std::to_string(ranges[i].last) + "]";
    return json + "]";
}

}  // namespace

std::string jsonString(const std::string& text)
{
    std::string json = "\"";
    size_t at = 0;
    while (at < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[at]);
        size_t length = utf8Length(text, at);
        if (c == '"' || c == '\\')
            json += std::string("\\") + static_cast<char>(c);
        else if (c < 0x20 || c == 0x7F)
            json += escaped(c);
        else if (length == 0)
            json += escaped(0xDC00 + c);   // a lone surrogate, U+DC80 to U+DCFF: no character has it
        else
            json.append(text, at, length);
        at += length == 0 ? 1 : length;
    }
    return json + "\"";
}

std::string censusJson(const Census& census)
{
    std::string json = "{\"source\": " + jsonString(census.source) +
                       ", \"totalPages\": " + std::to_string(census.totalPages) + ", \"classes\": [";
    for (size_t i = 0; i < census.lines.size(); ++i) {
        const CensusLine& line = census.lines[i];
        json += (i == 0 ? "{" : ", {");
        json += "\"label\": " + jsonString(line.label) + ", \"pages\": " + std::to_string(line.pages) +
                ", \"output\": " + jsonString(line.output) + ", \"pageRanges\": " + jsonRanges(line.ranges) + "}";
    }
    return json + "]}";
}

std::string censusErrorJson(const std::string& source, const std::string& error)
{
    return "{\"source\": " + jsonString(source) + ", \"error\": " + jsonString(error) + "}";
}
