// --size-table FILE: the user's own size table in place of the one beside the
// program, for a user who may not edit that one.
#pragma once

#include <string>

// Has the plug-in read `file` as its Plug_ins/Tobrinel.ini (in `plugInFolder`).
// False, after a line naming the file and why, when the file cannot be read:
// a split with classes the user did not mean is worse than none.
bool chooseSizeTable(const std::string& file, const std::string& plugInFolder);
