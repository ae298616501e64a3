// Files that a save must never replace: those of the documents the viewer has
// open, as the viewer refuses to save over a document it has open, and those
// the stand-in was asked to split, whether open yet or not.
#pragma once

#include <string>
#include <vector>

// Keeps the file from being saved over: its own entry, and the file that a
// link there leads to.
void keepFile(const std::string& path);

// What a save may replace besides the names where nothing is: every file but
// the kept ones, or, where `any` is false, only the files listed in
// `mayGo`. Those in `changed` are refused with a note that says so.
struct ReplaceableFiles {
    bool any = true;
    std::vector<std::string> mayGo;     // the earlier outputs of the file being split, as they were written
    std::vector<std::string> changed;   // its earlier outputs that changed since
    std::string howToReplace;           // how the user lets such files go, for the note
};
void setReplaceableFiles(const ReplaceableFiles& files);

// Throws, naming both files, when saving to `target` would replace a kept
// file or an open document's file; and, naming the file and how to let it go,
// when a file that may not be replaced stands at `target`.
void refuseReplacingKeptFile(const std::string& target);

// The entry that a save to the path replaces: a save renames its new file
// there, so the folder's links are resolved and a link in the name's place is
// itself replaced, never followed.
std::string replacedEntry(const std::string& path);

// The file that the path leads to, every link resolved.
std::string resolvedFile(const std::string& path);
