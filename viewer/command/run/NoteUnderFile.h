// Notes as the user reads them: each under the name of the file it concerns,
// the names in them shown safely for a terminal (errors/ShownNames.h).
#pragma once

#include "viewer/errors/FrontEnd.h"

#include <string>

// The message as it stands when it names the file already or no file is at
// hand ("" for file); otherwise "file: message". The file's names in it, and
// the names of what a split makes of it, are shown by shownName.
std::string noteUnderFile(const std::string& file, const char* message);

// While it lives, every note goes to the front end there before, under the
// file's name as noteUnderFile puts it: for files opened outside a session.
class NotesUnderFile : public FrontEnd {
public:
    explicit NotesUnderFile(const std::string& file) : file(file), before(frontEnd()) { setFrontEnd(this); }
    ~NotesUnderFile() override { setFrontEnd(&before); }
    NotesUnderFile(const NotesUnderFile&) = delete;
    NotesUnderFile& operator=(const NotesUnderFile&) = delete;

    void showNote(const char* message) override { before.showNote(noteUnderFile(file, message).c_str()); }
    bool askConfirm(const char* question) override { return before.askConfirm(question); }

private:
    std::string file;
    FrontEnd& before;
};
