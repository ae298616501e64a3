#include "viewer/command/census/CensusNote.h"

#include "host/boundary/CensusNoteForm.h"
#include "viewer/errors/ShownNames.h"

#include <cctype>
#include <climits>
#include <cstring>

namespace {

struct NoteReader {
    const std::string& text;
    size_t at;

    bool atEnd() const { return at == text.size(); }

    bool literal(const char* expected)
    {
        size_t length = std::strlen(expected);
        if (text.compare(at, length, expected) != 0)
            return false;
        at += length;
        return true;
    }

    bool literal(char expected)
    {
        if (atEnd() || text[at] != expected)
            return false;
        ++at;
        return true;
    }

    // A quoted text whose doubled quotes stand for one.
    bool quoted(std::string& value)
    {
        if (!literal(censusNoteQuote))
            return false;
        value.clear();
        while (!atEnd()) {
            char c = text[at++];
            if (c != censusNoteQuote)
                value += c;
            else if (!literal(censusNoteQuote))
                return true;
            else
                value += c;
        }
        return false;
    }

    bool number(int& value)
    {
        size_t start = at;
        long long read = 0;
        while (!atEnd() && std::isdigit(static_cast<unsigned char>(text[at])) && read <= INT_MAX)
            read = read * 10 + (text[at++] - '0');
        value = static_cast<int>(read);
        return at > start && read <= INT_MAX;
    }

    bool range(PageRange& range)
    {
        if (!number(range.first))
            return false;
        range.last = range.first;
        return !literal('-') || number(range.last);
    }

    bool ranges(std::vector<PageRange>& ranges)
    {
        do {
            PageRange next;
            if (!range(next))
                return false;
            ranges.push_back(next);
        } while (literal(censusNoteRangeSeparator));
        return true;
    }

    bool line(CensusLine& line)
    {
        return literal(censusNoteLineEnd) && quoted(line.label) && literal(censusNotePages) && number(line.pages) &&
               literal(censusNotePagesUnit) && quoted(line.output) && literal(censusNoteRangesOpen) &&
               ranges(line.ranges) && literal(censusNoteRangesClose);
    }
};

}  // namespace

bool parseCensusNote(const std::string& note, Census& census)
{
    NoteReader reader{note, 0};
    census = Census{};
    if (!(reader.literal(censusNoteHead) && reader.quoted(census.source) && reader.literal(censusNoteTotal) &&
          reader.number(census.totalPages) && reader.literal(censusNoteTotalUnit)))
        return false;
    while (!reader.atEnd()) {
        CensusLine line;
        if (!reader.line(line))
            return false;
        census.lines.push_back(line);
    }
    return true;
}

std::string shownCensusNote(const std::string& note)
{
    std::string shown;
    NoteReader reader{note, 0};
    while (!reader.atEnd()) {
        size_t start = reader.at;
        std::string value;
        if (note[start] == censusNoteQuote && reader.quoted(value)) {
            std::string name = shownName(value);
            shown += name == value ? note.substr(start, reader.at - start) : name;
        } else {
            shown += note[start];
            reader.at = start + 1;
        }
    }
    return shown;
}
