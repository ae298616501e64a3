#include "viewer/errors/FrontEnd.h"

#include <cstdio>

namespace {

ScriptedFrontEnd defaultFrontEnd(false);
FrontEnd* current = &defaultFrontEnd;

}  // namespace

FrontEnd& frontEnd() { return *current; }

void setFrontEnd(FrontEnd* front) { current = front != nullptr ? front : &defaultFrontEnd; }

void ScriptedFrontEnd::showNote(const char* message) { std::fprintf(stderr, "%s\n", message); }

bool ScriptedFrontEnd::askConfirm(const char* question)
{
    std::fprintf(stderr, "%s %s\n", question, confirmAnswer ? "yes" : "no");
    return confirmAnswer;
}
