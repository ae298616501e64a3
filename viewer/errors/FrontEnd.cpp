/*
 * Keeps the front end that alerts and questions go to, at first a scripted one that answers no.
 */
#include "viewer/errors/FrontEnd.h"

#include "viewer/errors/ShownNames.h"

#include <cstdio>

namespace {

ScriptedFrontEnd defaultFrontEnd(false);
FrontEnd* current = &defaultFrontEnd;

}  // namespace

FrontEnd& frontEnd() { return *current; }

// Null brings the default back. The pointer is kept without ownership, so the object must outlive
// its use here.
void setFrontEnd(FrontEnd* front) { current = front != nullptr ? front : &defaultFrontEnd; }

void ScriptedFrontEnd::showNote(const char* message) { std::fprintf(stderr, "%s\n", shownMessage(message).c_str()); }

bool ScriptedFrontEnd::askConfirm(const char* question)
{
    std::fprintf(stderr, "%s %s\n", shownMessage(question).c_str(), confirmAnswer ? "yes" : "no");
    return confirmAnswer;
}
