// Files and addresses opened with the desktop's default handler (GIO), as
// ShellExecuteA's "open" does on Windows; what cannot be opened is said in a
// message dialog naming it.
#pragma once

#include <string>

// A path is opened as a file, anything with a scheme ("https://...") as an
// address. Gives false when nothing opened it, after telling the user.
bool openOnDesktop(const std::string& target);

// Makes openOnDesktop the opener behind the plug-in's ShellExecuteA.
void openPlugInTargetsOnDesktop();
