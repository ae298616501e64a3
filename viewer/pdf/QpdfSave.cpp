#include "QpdfSave.h"

#include "FailedAllocations.h"
#include "PendingFiles.h"
#include "QpdfCopier.h"
#include "QpdfEncryption.h"
#include "QpdfInsert.h"
#include "QpdfLinks.h"
#include "QpdfOutlineMerge.h"
#include "QpdfSourceParts.h"
#include "QpdfSourceWrite.h"
#include "QpdfStoredWrite.h"
#include "SaveFollower.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const size_t writeBufferSize = 1 << 20;

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

// The new file gets the permissions of the file it replaces, or those of any
// new file. A read-only file is not replaced, although renaming could.
mode_t modeFor(const char* path)
{
    struct stat status;
    if (stat(path, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            failWith(EISDIR);
        if ((status.st_mode & 0222) == 0)
            throw std::runtime_error("the file is read-only");
        return status.st_mode & 07777;
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Writes what the writer gives to a file descriptor in large blocks and
// keeps the first failure of any write. libqpdf's own file output does not see
// a full disk when the last bytes are flushed, and it finishes pipelines from
// destructors, where nothing may be thrown: the failure is thrown by
// `confirmWritten`, once the writer is done.
class FileSink : public Pipeline {
public:
    explicit FileSink(int fd) : Pipeline("output file", nullptr), fd(fd) { buffer.reserve(writeBufferSize); }

    void write(unsigned char const* data, size_t length) override
    {
        if (buffer.size() + length > writeBufferSize)
            flush();
        if (length >= writeBufferSize)
            writeAll(data, length);
        else
            buffer.insert(buffer.end(), data, data + length);
    }
    void finish() override { flush(); }

    // Throws when any byte did not reach the file.
    void confirmWritten()
    {
        flush();
        if (error != 0)
            failWith(error);
    }

private:
    void flush()
    {
        writeAll(buffer.data(), buffer.size());
        buffer.clear();
    }
    void writeAll(const unsigned char* data, size_t length)
    {
        while (length > 0 && error == 0) {
            ssize_t done = ::write(fd, data, length);
            if (done < 0 && errno != EINTR)
                error = errno;
            if (done > 0) {
                data += done;
                length -= static_cast<size_t>(done);
            }
        }
    }

    int fd;
    std::vector<unsigned char> buffer;
    int error = 0;
};

// A file beside the target that takes the target's place only once all of it
// is written and closed; otherwise it goes away.
class TemporaryFile {
public:
    explicit TemporaryFile(const char* target) : target(target)
    {
        std::filesystem::path place(target);
        name = (place.parent_path() / ("." + place.filename().string() + ".XXXXXX")).string();
        fd = makePendingFile(name.data());
        if (fd < 0)
            failWith(errno);
    }
    ~TemporaryFile()
    {
        if (fd >= 0)
            close(fd);
        if (!renamed)
            unlink(name.c_str());
        forgetPendingFile(name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return fd; }

    void replaceTarget(mode_t mode)
    {
        if (fchmod(fd, mode) != 0)
            failWith(errno);
        int closing = fd;
        fd = -1;
        if (close(closing) != 0)
            failWith(errno);
        if (std::rename(name.c_str(), target.c_str()) != 0)
            failWith(errno);
        renamed = true;
    }

private:
    std::string target;
    std::string name;
    int fd = -1;
    bool renamed = false;
};

// Takes out the bookmarks that the last save added.
void removeAddedBookmarks(QpdfDocument& doc)
{
    if (!doc.addedBookmarks)
        return;
    AddedBookmarks added = *doc.addedBookmarks;
    doc.addedBookmarks.reset();
    if (added.madeOutlines) {
        doc.qpdf.getRoot().removeKey("/Outlines");
    } else if (added.lastBefore.isDictionary()) {
        added.lastBefore.removeKey("/Next");
        added.outlines.replaceKey("/Last", added.lastBefore);
    } else {
        added.outlines.removeKey("/First");
        added.outlines.removeKey("/Last");
    }
}

// Links and bookmarks lead to the pages that this output holds; bookmarks go
// after those of the document's own outline; what the source says of the
// whole document comes along.
void settleCopies(QpdfDocument& doc)
{
    removeAddedBookmarks(doc);
    QPDFObjectHandle root = doc.qpdf.getRoot();
    auto added = std::make_unique<AddedBookmarks>();
    added->outlines = root.getKey("/Outlines");
    if (!added->outlines.isDictionary()) {
        added->outlines = doc.qpdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Outlines >>"));
        added->madeOutlines = true;
    }
    added->lastBefore = added->outlines.getKey("/Last");
    bool anyBookmarks = false;
    for (CopiedSource& from : doc.copiedSources) {
        pointLinks(from);
        PageInOutput copyOf = [&from](QPDFObjGen page) { return copyOfPage(from, page); };
        MakeIndirect make = [&doc](QPDFObjectHandle direct) { return doc.qpdf.makeIndirectObject(direct); };
        anyBookmarks = !addBookmarks(make, added->outlines, *from.source, from.bookmarkedPages, copyOf).empty() ||
                       anyBookmarks;
    }
    if (anyBookmarks) {
        countBookmarks(added->outlines);
        if (added->madeOutlines)
            root.replaceKey("/Outlines", added->outlines);
        doc.addedBookmarks = std::move(added);
    }
    carrySourceParts(doc);
}

// Copied pages may use features of their source's PDF version.
PDFVersion newestVersion(QpdfDocument& doc)
{
    PDFVersion newest = doc.qpdf.getVersionAsPDFVersion();
    for (QpdfDocument* source : sourcesOf(doc)) {
        PDFVersion version = source->qpdf.getVersionAsPDFVersion();
        if (newest < version)
            newest = version;
    }
    return newest;
}

// Every output is written with these settings.
void writeObjects(QpdfDocument& output, QPDF& objects, const char* path, const PDFVersion& newest, Pipeline& sink,
                  const std::function<void(const WasWritten&)>& written)
{
    QPDFWriter writer(objects);
    writer.setOutputPipeline(&sink);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setObjectStreamMode(qpdf_o_disable);
    // The sources decide the encryption, not the document written from.
    writer.setPreserveEncryption(false);
    // The same document always gives the same bytes.
    writer.setStaticID(true);
    writer.setMinimumPDFVersion(newest);
    keepSourceEncryption(writer, output);
    followSave(writer, path);
    writer.write();
    if (written)
        written([&writer](QPDFObjGen object) { return writer.getRenumberedObjGen(object).getObj() != 0; });
}

// Writes a temporary file beside `path` and puts it in its place when `write`
// gives true; otherwise the temporary file goes away.
bool writeFile(const char* path, mode_t mode, const std::function<bool(Pipeline&)>& write)
{
    unsigned long mark = failedAllocations();
    TemporaryFile temporary(path);
    FileSink sink(temporary.descriptor());
    if (!write(sink))
        return false;
    sink.confirmWritten();
    requireNoFailedAllocationSince(mark);
    temporary.replaceTarget(mode);
    return true;
}

// An output noted down from one source is written from the source's stored
// bytes when the source was read without repairs and is not encrypted (and
// TOBRINEL_WRITER, which the differential checks set, does not name
// "libqpdf"); by libqpdf's writer otherwise, and whenever the stored-bytes
// writer turns the output down.
bool storedBytesServe(QpdfDocument& source)
{
    const char* writer = std::getenv("TOBRINEL_WRITER");
    return source.bytes && !source.repaired && !source.qpdf.isEncrypted() &&
           !(writer != nullptr && std::strcmp(writer, "libqpdf") == 0);
}

bool writeStoredBytes(DeferredPages& deferred, const char* path, const PDFVersion& newest, Pipeline& sink)
{
    StoredBytes stored = storedBytesOf(*deferred.source->bytes);
    bool wrote = false;
    bool alone = writeFromSource(deferred, storedObjectMaker(deferred.source->qpdf), [&](const OutputObjects& output,
                                               const std::function<void(const WasWritten&)>& written) {
        if (output.changed == nullptr)
            return;
        ObjGenSet objects;
        wrote = writeStoredObjects({output.objects, *output.changed, stored, newest, path}, sink, objects);
        if (wrote)
            written([&objects](QPDFObjGen object) { return objects.count(object) != 0; });
    });
    return wrote && alone;
}

void writeDocument(QpdfDocument& doc, const char* path)
{
    // Memory that ran out since a document was read may have cost it objects.
    requireNoFailedAllocationSince(doc.failedAllocationsAtOpen);
    for (QpdfDocument* source : sourcesOf(doc))
        requireNoFailedAllocationSince(source->failedAllocationsAtOpen);
    mode_t mode = modeFor(path);
    PDFVersion newest = newestVersion(doc);
    auto fromSource = [&](Pipeline& sink) {
        QPDF& source = doc.deferred->source->qpdf;
        MakeIndirect make = [&source](QPDFObjectHandle direct) { return source.makeIndirectObject(direct); };
        return writeFromSource(*doc.deferred, make,
                               [&](const OutputObjects& output, const std::function<void(const WasWritten&)>& written) {
                                   writeObjects(doc, output.objects, path, newest, sink, written);
                               });
    };
    auto fromStoredBytes = [&](Pipeline& sink) { return writeStoredBytes(*doc.deferred, path, newest, sink); };
    if (doc.deferred && storedBytesServe(*doc.deferred->source) && writeFile(path, mode, fromStoredBytes))
        return;
    if (doc.deferred && writeFile(path, mode, fromSource))
        return;
    makeReal(doc);
    settleCopies(doc);
    writeFile(path, mode, [&](Pipeline& sink) {
        writeObjects(doc, doc.qpdf, path, newest, sink, nullptr);
        return true;
    });
}

std::runtime_error saveFailure(const char* path, const std::string& reason)
{
    return std::runtime_error(std::string("Cannot save ") + path + ": " + reason);
}

}  // namespace

void saveDocument(QpdfDocument& doc, const char* path)
{
    try {
        writeDocument(doc, path);
    } catch (const QPDFSystemError& error) {
        throw saveFailure(path, std::strerror(error.getErrno()));
    } catch (const std::system_error& error) {
        throw saveFailure(path, error.code().message());
    } catch (const QPDFExc& error) {
        throw saveFailure(path, error.getMessageDetail());
    } catch (const std::bad_alloc&) {
        throw saveFailure(path, "not enough memory");
    } catch (const std::exception& error) {
        throw saveFailure(path, error.what());
    }
}
