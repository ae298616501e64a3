// What the dialog tests share: the plug-in's own compiled resources (and one
// extended template of DialogFixtures.rc); the plug-in connected to the
// stand-in viewer with its dialog manager; a scripted user that keeps what it
// was shown; and small real PDFs.
#pragma once

#include "tests/support/ProgramRunner.h"
#include "viewer/command/sessions/ScriptedUser.h"
#include "viewer/winapi/Modules.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// A module that carries the plug-in's compiled resources.
StandInModule& fixtureModule();

// A module that carries one template in the extended format, 201.
StandInModule& extendedTemplateModule();

// One template's bytes, copied into a buffer of exactly their size.
std::vector<unsigned char> fixtureTemplate(int templateId);

// The plug-in's tables point at the stand-in viewer, the dialog manager and
// its windows included, and its module is the fixture module.
void connectDialogHost();

// A scripted user that keeps every dialog it was shown, every redraw, every
// note and every question.
class RecordingUser : public ScriptedUser {
public:
    explicit RecordingUser(bool confirmAnswer = false) : ScriptedUser(confirmAnswer, nullptr) {}

    struct Sight {
        std::string title;
        bool modal;
        bool redraw;
        std::map<int, std::string> texts;   // by item number
        std::map<int, bool> checked;
    };
    std::vector<Sight> sights;
    std::vector<std::string> notes;
    std::vector<std::string> questions;

    // Modal dialogs shown so far.
    int modalShowings() const;

    void dialogShown(const ADMDialogRec& dialog) override;
    void dialogRedrawn(const ADMDialogRec& dialog) override;
    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;

private:
    void record(const ADMDialogRec& dialog, bool redraw);
};

// Makes the user the one who works the dialogs and reads the alerts, for the scope.
class UserAtTheViewer {
public:
    explicit UserAtTheViewer(ScriptedUser& user);
    ~UserAtTheViewer();
    UserAtTheViewer(const UserAtTheViewer&) = delete;
    UserAtTheViewer& operator=(const UserAtTheViewer&) = delete;
};

// Writes a PDF whose pages have these media boxes (width, height in points),
// each page with a bookmark "Page N" pointing at it.
void writeSizedPdf(const std::string& path, const std::vector<std::pair<double, double>>& pageSizes);

const std::pair<double, double> a4Portrait = {595, 842};
const std::pair<double, double> letterPortrait = {612, 792};
const std::pair<double, double> a3Landscape = {1190, 842};
