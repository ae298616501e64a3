// Prints the command line as the stand-in layer serves it, so that tests can
// start a program in odd ways and see what the plug-in would see.
#include <windows.h>

#include <cstdio>

int main() { return std::fputs(GetCommandLineA(), stdout) >= 0 ? 0 : 1; }
