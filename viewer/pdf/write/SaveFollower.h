// Whoever follows the saving of documents as it goes, such as the command's
// progress line. A save does the same whether or not anyone follows it.
#pragma once

#include <functional>

class QPDFWriter;

class SaveFollower {
public:
    virtual ~SaveFollower() = default;
    // The writing of the file at `path` begins.
    virtual void saveStarted(const char* path) = 0;
    // The share of that file written so far, from 0 to 100.
    virtual void saveAdvanced(int percent) = 0;
};

// Null: nobody follows.
void setSaveFollower(SaveFollower* follower);

// One save of a file, however many writers try it in turn: whoever follows
// hears of the file once, when the first writer starts, and of its share only
// as it grows past the furthest told, so that a writer that turns the output
// down and leaves it to the next stays unseen. The share reaches 100 only
// when the save ends with the file written.
void saveBegins();
void saveEnds();

// Tells the follower, if there is one, that `writer` is about to write the
// file at `path` (within the save begun last), and lets it hear how far the
// writer gets.
void followSave(QPDFWriter& writer, const char* path);

// The same for a writer of the program's own: gives the function through
// which it tells the share written, or an empty one when nobody follows.
std::function<void(int percent)> followSave(const char* path);
