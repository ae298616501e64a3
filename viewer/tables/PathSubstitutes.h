// Files that the viewer's file system opens in place of others: a path made
// from one text names another file. `tobrinel --size-table FILE` has the
// plug-in read (and "Setup Page Sizes" open) FILE where it asks for its own
// Plug_ins/Tobrinel.ini, so that a user without write access to the shared
// table keeps one of their own and the plug-in is none the wiser.
#pragma once

#include <string>

// From now on a path made from the text `asked` names `given` instead.
void substitutePath(const std::string& asked, const std::string& given);

// The text a path made from `text` names: a substitute's, or `text` itself.
const char* substitutedPath(const char* text);
