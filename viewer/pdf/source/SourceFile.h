// The file a PDF document is read from, open for the document's life. libqpdf
// reads through it, a window at a time, and reads a stream's data only when
// an output that holds the stream is written; so memory does not grow with
// the file. What is read is the file as it was opened: a read past the end it
// had then, or cut short because it shrank, fails and is remembered, and
// requireUnchanged tells before each output is kept whether the file is still
// the one opened, untouched.
#pragma once

#include <qpdf/InputSource.hh>

#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

// Whoever follows the reading of source files as it goes, such as the
// command's progress line while a file is opened and its pages counted.
class ReadFollower {
public:
    virtual ~ReadFollower() = default;
    // The share of the file being read, from 0 to 1, that has been read at
    // least once: it never goes back nor past the whole, as the count of bytes
    // read would, with libqpdf going back over objects; nor does it stand at
    // the whole from the first look at the trailer, as the furthest offset
    // read would.
    virtual void readAdvanced(double share) = 0;
};

// Null: nobody follows.
void setReadFollower(ReadFollower* follower);

// The file is not one that can be read as a document; the message says why.
struct SourceFileError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The file is no longer what it was when opened; the message names it.
struct SourceFileChanged : SourceFileError {
    using SourceFileError::SourceFileError;
};

class SourceFile : public InputSource {
public:
    // Throws std::system_error when the file cannot be opened, and
    // SourceFileError when it is not a regular file.
    explicit SourceFile(const char* path);
    ~SourceFile() override;
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // Throws std::system_error when a read failed, and SourceFileChanged when
    // one came short or the path now names another file, or the file opened
    // has another size, modification time or change time.
    void requireUnchanged() const;

    // The file's size as opened.
    qpdf_offset_t openedSize() const { return size; }
    // Copies up to `length` bytes from `at` into `buffer`, fewer only past the
    // size as opened, without moving where libqpdf reads; fails as a read does.
    size_t copyAt(qpdf_offset_t at, char* buffer, size_t length);
    // Copies `length` bytes from `at` to the file `out`, at its offset, by
    // copy_file_range: within the kernel, and on file systems that can, by
    // sharing the blocks. Gives how many it copied; fewer where the kernel
    // would not (other file systems, an old kernel, a failure), for the
    // caller to copy the rest by reads, which fail as reads do.
    size_t copyTo(qpdf_offset_t at, size_t length, int out);

    std::string const& getName() const override { return path; }
    qpdf_offset_t tell() override { return position; }
    void seek(qpdf_offset_t offset, int whence) override;
    void rewind() override { position = 0; }
    size_t read(char* buffer, size_t length) override;
    void unreadCh(char) override;
    qpdf_offset_t findAndSkipNextEOL() override;

private:
    // Bytes of the file held from `start`.
    struct Window {
        std::vector<char> bytes;
        qpdf_offset_t start = 0;
        size_t length = 0;
        unsigned long long used = 0;   // when last read from
        bool holds(qpdf_offset_t at) const { return at >= start && at < start + static_cast<qpdf_offset_t>(length); }
    };

    bool byteAt(qpdf_offset_t at, char& byte);
    void skipWhile(bool endsOfLine);
    Window* windowHolding(qpdf_offset_t at);
    Window& windowAt(qpdf_offset_t at);   // held or loaded
    qpdf_offset_t windowFor(qpdf_offset_t at) const;
    Window& loadWindow(qpdf_offset_t at);
    void readAt(char* buffer, size_t length, qpdf_offset_t at);
    void markRead(qpdf_offset_t at, size_t length);

    std::string path;
    int fd = -1;
    struct stat opened {};
    qpdf_offset_t size = 0;
    qpdf_offset_t position = 0;
    // A few, as the writer reads pages and their contents from parts of the
    // file far apart, in turn.
    std::vector<Window> windows;
    Window* lastWindow = nullptr;
    unsigned long long reads = 0;
    int readError = 0;
    bool cutShort = false;
    std::vector<bool> blocksRead;   // a window's length each
    size_t blocksReadCount = 0;
};
