// A file mapped read-only into memory. libqpdf reads a document from it, and
// every stream copied out of that document is read from it lazily, when the
// copy is written; so it must outlive every document that copied from it.
#pragma once

#include <cstddef>

class MappedFile {
public:
    // Throws std::system_error when the file cannot be opened or mapped.
    explicit MappedFile(const char* path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const char* data() const { return bytes; }
    size_t size() const { return length; }

private:
    // Maps the regular file open as fd; gives 0 or the error.
    int mapRegularFile(int fd);

    const char* bytes;
    size_t length;
};
