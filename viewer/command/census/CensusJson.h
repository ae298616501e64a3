// A census as one line of JSON, for scripts and price lists:
//   {"source": "/home/me/plan.pdf", "totalPages": 4, "classes": [
//     {"label": "A4", "pages": 2, "output": "/home/me/plan_A4.pdf", "pageRanges": [[1, 1], [3, 3]]}]}
// (on one line). Texts are written as UTF-8; a byte that is not part of
// valid UTF-8 is written as the escape \udcXX of that byte XX (80 to ff), as
// Python's "surrogateescape" reads it, so that a script gets the exact bytes
// of a name back.
#pragma once

#include "viewer/command/census/CensusNote.h"

#include <string>

std::string censusJson(const Census& census);

// A file that gives no census, with the note that says why, on one line:
//   {"source": "/home/me/notes.pdf", "error": "Cannot open /home/me/notes.pdf: not a PDF file"}
std::string censusErrorJson(const std::string& source, const std::string& error);

// The text as a JSON string, quotes included.
std::string jsonString(const std::string& text);
