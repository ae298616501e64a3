// Files that a save must never replace: those of the documents the viewer has
// open, as the viewer refuses to save over a document it has open, and those
// the stand-in was asked to split, whether open yet or not.
#pragma once

#include <string>

// Keeps the file from being saved over: its own entry, and the file that a
// link there leads to.
void keepFile(const std::string& path);

// Throws, naming both files, when saving to `target` would replace a kept
// file or an open document's file.
void refuseReplacingKeptFile(const std::string& target);

// The entry that a save to the path replaces: a save renames its new file
// there, so the folder's links are resolved and a link in the name's place is
// itself replaced, never followed.
std::string replacedEntry(const std::string& path);

// The file that the path leads to, every link resolved.
std::string resolvedFile(const std::string& path);
