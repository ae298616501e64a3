/*
 * Prints the program's name and the version macro to stdout.
 */
#include "viewer/command/options/ProgramVersion.h"

#include <cstdio>

void printProgramVersion() { std::printf("tobrinel %s\n", TOBRINEL_PROGRAM_VERSION); }
