// The bytes of a PDF file, read into memory once. libqpdf reads a document
// from them, and every stream copied out of that document is read from them
// lazily, when the copy is written; so they must outlive every document that
// copied from it. Being a copy, they stay whole whatever happens to the file
// meanwhile: a file that shrinks cannot fault a read, one that changes cannot
// mix old and new bytes into an output.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <vector>

// The file is not one that can be read as a document; the message says why.
struct SourceFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class SourceBytes {
public:
    // Throws std::system_error when the file cannot be opened or read, and
    // SourceFileError when it is not a regular file or changed while being read.
    explicit SourceBytes(const char* path);

    const char* data() const { return bytes.data(); }
    size_t size() const { return bytes.size(); }

private:
    std::vector<char> bytes;
};
