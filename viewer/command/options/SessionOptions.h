// How the command answers the plug-in's dialogs and questions for each file,
// as the options given on its command line say.
#pragma once

struct SessionOptions {
    bool keepBookmarks = false;   // tick "Keep bookmarks" before "Split"
    bool openReport = false;      // answer yes to the question after the report
    bool quiet = false;           // nothing on stderr for a file split without a note
    bool severalFiles = false;    // the question after the report names its file
    bool replace = false;         // a split may replace any file at its outputs' names
};
