// How the stand-in layer writes the process command line the way Windows
// shows it, so that the plug-in finds the program's folder from its first word.
#pragma once

#include <string>

// The program path, then the arguments, separated by blanks; a word that is
// empty or holds a blank or a tab is quoted. `arguments` is the NUL-separated list as
// /proc/self/cmdline holds it, program name first (skipped).
std::string composeCommandLine(const std::string& programPath, const std::string& arguments);
