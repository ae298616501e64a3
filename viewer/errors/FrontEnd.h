// Where the stand-in viewer shows its alerts and gets the user's answers:
// a script of options, or a person at a terminal.
#pragma once

class FrontEnd {
public:
    virtual ~FrontEnd() = default;
    virtual void showNote(const char* message) = 0;
    virtual bool askConfirm(const char* question) = 0;
};

FrontEnd& frontEnd();
void setFrontEnd(FrontEnd* front);

// Notes to stderr, questions answered from the script; what a terminal
// would act on in them is shown escaped (ShownNames.h).
class ScriptedFrontEnd : public FrontEnd {
public:
    explicit ScriptedFrontEnd(bool confirmAnswer) : confirmAnswer(confirmAnswer) {}
    void showNote(const char* message) override;
    bool askConfirm(const char* question) override;

private:
    bool confirmAnswer;
};
