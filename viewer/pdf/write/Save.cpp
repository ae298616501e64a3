#include "viewer/pdf/write/Save.h"

#include "viewer/pdf/copy/AnnotationReferences.h"
#include "viewer/pdf/document/QpdfPages.h"
#include "viewer/pdf/copy/InsertPages.h"
#include "viewer/pdf/copy/Links.h"
#include "viewer/pdf/copy/PageCopier.h"
#include "viewer/pdf/document/StoredReading.h"
#include "viewer/pdf/outline/OutlineMerge.h"
#include "viewer/pdf/parts/CarrySourceParts.h"
#include "viewer/pdf/source/FailedAllocations.h"
#include "viewer/pdf/structure/StructureIndex.h"
#include "viewer/pdf/write/Encryption.h"
#include "viewer/pdf/write/HeldSaves.h"
#include "viewer/pdf/write/LandingJournal.h"
#include "viewer/pdf/write/OutputFromSource.h"
#include "viewer/pdf/write/OutputId.h"
#include "viewer/pdf/write/OutputStamp.h"
#include "viewer/pdf/write/PendingFiles.h"
#include "viewer/pdf/write/SaveFollower.h"
#include "viewer/pdf/write/StoredBytesWriter.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>
#include <qpdf/QUtil.hh>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <linux/magic.h>
#include <new>
#include <numeric>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

const size_t writeBufferSize = 1 << 20;

[[noreturn]] void failWith(int error) { throw std::system_error(error, std::generic_category()); }

// The new file gets the permission bits of the regular file it replaces when
// that file is the running user's own, or else those of any new file: in a
// folder that others may write to, whoever planted a file at the name must
// not choose who may read or change ours. Never set-user-ID, set-group-ID or
// sticky, and never read through a link at the name, which the new file
// replaces. A read-only file is not replaced, although renaming could.
mode_t modeFor(const char* path)
{
    struct stat status;
    if (lstat(path, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            failWith(EISDIR);
        if (S_ISREG(status.st_mode)) {
            if ((status.st_mode & 0222) == 0)
                throw std::runtime_error("the file is read-only");
            if (status.st_uid == geteuid())
                return status.st_mode & 0777;
        }
    }
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Whether the kernel's copy between files (copy_file_range) spares the
// stored bytes a way through this machine: a network file system's server
// copies them itself. On a local file system the kernel copies them through
// the page cache, as reads and writes do, only more slowly (ext4: 1.3 to 1.4
// times as long, for a gigabyte of scanned pages), as a PDF's objects lie at
// offsets where no blocks can be shared.
bool copiedByServer(int fd)
{
    constexpr std::uint32_t cephMagic = 0x00c36400;
    struct statfs status;
    if (fstatfs(fd, &status) != 0)
        return false;
    auto type = static_cast<std::uint32_t>(status.f_type);
    return type == NFS_SUPER_MAGIC || type == SMB2_SUPER_MAGIC || type == CIFS_SUPER_MAGIC || type == cephMagic;
}

// Writes what the writer gives to a file descriptor in large blocks and
// keeps the first failure of any write. libqpdf's own file output does not see
// a full disk when the last bytes are flushed, and it finishes pipelines from
// destructors, where nothing may be thrown: the failure is thrown by
// `confirmWritten`, once the writer is done.
class FileSink : public StoredBytesSink {
public:
    explicit FileSink(int fd) : StoredBytesSink("output file", nullptr), fd(fd), serverCopies(copiedByServer(fd))
    {
        buffer.reserve(writeBufferSize);
    }

    size_t copyStored(const StoredBytes& stored, unsigned long long offset, size_t length) override
    {
        if (!serverCopies || !stored.copyTo || error != 0)
            return 0;
        flush();
        size_t done = stored.copyTo(offset, length, fd);
        written += done;
        // The trailer that placeId looks for comes after, written by libqpdf's
        // writer, which copies nothing this way.
        tail.clear();
        return done;
    }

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

    // Puts the output's own /ID in place of the static one, in the trailer at
    // the end of what was written: `second` as the second part, and `first`,
    // unless empty, as the first (`second` again where `first` is of another
    // width than the part written).
    void placeId(const std::string& first, const std::string& second)
    {
        const std::string secondHex = QUtil::hex_encode(second);
        size_t secondAt = tail.rfind(std::string("><") + staticSecondIdHex + ">]");
        size_t firstAt = secondAt == std::string::npos ? secondAt : tail.rfind("[<", secondAt);
        if (firstAt == std::string::npos)
            throw std::runtime_error("its /ID was not written as expected");
        writeAt(secondHex, secondAt + 2);
        if (first.empty())
            return;
        std::string firstHex = QUtil::hex_encode(first);
        writeAt(firstHex.size() == secondAt - firstAt - 2 ? firstHex : secondHex, firstAt + 2);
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
                keepTail(data, static_cast<size_t>(done));
                data += done;
                length -= static_cast<size_t>(done);
            }
        }
    }

    // Over bytes already written, at their place in the tail.
    void writeAt(const std::string& bytes, size_t inTail)
    {
        off_t offset = static_cast<off_t>(written - tail.size() + inTail);
        if (pwrite(fd, bytes.data(), bytes.size(), offset) != static_cast<ssize_t>(bytes.size()))
            failWith(errno != 0 ? errno : EIO);
    }
    void keepTail(const unsigned char* data, size_t length)
    {
        written += length;
        size_t kept = std::min(length, tailSize);
        tail.append(reinterpret_cast<const char*>(data) + length - kept, kept);
        if (tail.size() > tailSize)
            tail.erase(0, tail.size() - tailSize);
    }

    // The trailer is among the last bytes written.
    static constexpr size_t tailSize = 4096;
    int fd;
    bool serverCopies;
    std::vector<unsigned char> buffer;
    int error = 0;
    unsigned long long written = 0;
    std::string tail;
};

// A file beside the target that takes the target's place only once all of it
// is written and closed (at once, or with the others held: HeldSaves.h);
// otherwise it goes away.
class TemporaryFile {
public:
    explicit TemporaryFile(const char* target) : target(target)
    {
        struct stat status;
        if (lstat(target, &status) == 0)
            replaces = identityOf(status);
        std::filesystem::path place(target);
        std::string folderPath = place.parent_path().empty() ? "." : place.parent_path().string();
        folder = open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0)
            failWith(errno);
        fd = makePendingFile(folder, place.filename().string(), name);
        if (fd < 0) {
            int error = errno;
            close(folder);
            failWith(error);
        }
        named = (place.parent_path() / name).string();
    }
    ~TemporaryFile()
    {
        if (fd >= 0)
            close(fd);
        if (!placed) {
            removePendingFile(folder, name, target);
            close(folder);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int descriptor() const { return fd; }
    const std::string& path() const { return named; }

    void replaceTarget(mode_t mode)
    {
        if (fchmod(fd, mode) != 0)
            failWith(errno);
        stampOutput(fd, std::filesystem::path(target).filename().string());
        int closing = fd;
        fd = -1;
        if (close(closing) != 0)
            failWith(errno);
        if (savesHeld()) {
            holdSave(folder, name, target, replaces);
        } else {
            if (renameat(folder, name.c_str(), folder, std::filesystem::path(target).filename().c_str()) != 0)
                failWith(errno);
            forgetPendingFile(folder, name);
            close(folder);
        }
        placed = true;
    }

private:
    std::string target;
    int folder = -1;     // where the file is made and renamed, wherever the folder moves to
    std::string name;    // in the folder
    std::string named;   // its path as made
    std::string replaces;   // the identity of what stood at the target as the save began
    int fd = -1;
    bool placed = false;   // renamed over the target, or held to be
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
    std::vector<ASInt32> pages(pageCount(doc));
    std::iota(pages.begin(), pages.end(), 0);
    findReferencesLeaving(doc, pages, [](QPDFObjectHandle annotation, const std::string& key) { annotation.removeKey(key); });
    for (CopiedSource& from : doc.copiedSources) {
        cutAnnotationsLeftOut(doc, from);
        pointLinks(from);
        PageInOutput copyOf = [&from](QPDFObjGen page) { return copyOfPage(from, page); };
        MakeIndirect make = [&doc](QPDFObjectHandle direct) { return doc.qpdf.makeIndirectObject(direct); };
        std::shared_ptr<OutlinePlan> plan = planBookmarks(*from.source, from.bookmarkedPages, copyOf);
        anyBookmarks = !addBookmarks(make, added->outlines, *plan).empty() || anyBookmarks;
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

// The two parts of an output's /ID.
struct OutputId {
    std::string first;
    std::string second;
};

OutputId outputIdOf(QpdfDocument& doc, const char* path)
{
    std::string identity = outputIdentity(doc, path);
    // An encrypted output's first part is the one its key was made with.
    return {keepsEncryption(doc) ? std::string() : sourceFirstId(doc, identity), identity};
}

// Every output that libqpdf writes is written with these settings; its /ID
// is put in place once all of it is written.
void writeObjects(QpdfDocument& output, QPDF& objects, const char* path, const PDFVersion& newest, FileSink& sink,
                  const OutputId& id, const WrittenCheck& written)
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
    sink.confirmWritten();
    sink.placeId(id.first, id.second);
    if (written)
        written([&writer](QPDFObjGen object) { return writer.getRenumberedObjGen(object).getObj() != 0; });
}

// An output is written, and kept, only while every file it is read from is
// still the one opened: a change while it was written may be in its bytes.
void requireSourcesUnchanged(QpdfDocument& doc)
{
    for (QpdfDocument* source : sourcesOf(doc))
        if (source->file)
            source->file->requireUnchanged();
}

// Writes an output with its /ID; gives false when the output is to be thrown away.
using WriteOutput = std::function<bool(FileSink& sink, const OutputId& id)>;

// Writes a temporary file beside `path` and puts it in its place when `write`
// gives true; otherwise the temporary file goes away.
bool writeFile(QpdfDocument& doc, const char* path, mode_t mode, const WriteOutput& write)
{
    unsigned long mark = failedAllocations();
    requireSourcesUnchanged(doc);
    TemporaryFile temporary(path);
    FileSink sink(temporary.descriptor());
    if (!write(sink, outputIdOf(doc, path)))
        return false;
    sink.confirmWritten();
    requireNoFailedAllocationSince(mark);
    requireOpensAsSource(temporary.path(), doc);
    requireSourcesUnchanged(doc);
    temporary.replaceTarget(mode);
    return true;
}

// An output noted down from one source is written from the source's stored
// bytes when they serve (StoredBytes.h); by libqpdf's writer otherwise, and
// whenever the stored-bytes writer turns the output down.
bool writeStoredBytes(DeferredPages& deferred, const char* path, const PDFVersion& newest, StoredBytesSink& sink,
                      const OutputId& id)
{
    StoredBytes stored = storedBytesOf(*deferred.source->file);
    bool wrote = false;
    StoredObjectMaker maker = storedObjectMaker(deferred.source->qpdf, storedOffsetsOf(*deferred.source));
    writeFromSource(deferred, maker.make, maker.reserve,
                    [&](const OutputObjects& output, const WrittenCheck& written) {
                        if (output.changed == nullptr)
                            return;
                        StructureIndex* structure = deferred.source->structure.get();
                        wrote = writeStoredObjects(
                            {output.objects, *output.changed, stored, storedOffsetsOf(*deferred.source), newest, path,
                             id.first, id.second, output.text,
                             structure != nullptr ? &structure->scanned : nullptr, output.newParents,
                             output.parentsLent,
                             deferred.source->storedPages ? deferred.source->storedPages->scanned.get() : nullptr,
                             output.inheritedValues},
                            sink, written);
                    });
    return wrote;
}

void writeDocument(QpdfDocument& doc, const char* path)
{
    // Memory that ran out since a document was read may have cost it objects.
    requireNoFailedAllocationSince(doc.failedAllocationsAtOpen);
    for (QpdfDocument* source : sourcesOf(doc))
        requireNoFailedAllocationSince(source->failedAllocationsAtOpen);
    mode_t mode = modeFor(path);
    PDFVersion newest = newestVersion(doc);
    auto fromSource = [&](FileSink& sink, const OutputId& id) {
        QpdfDocument& from = *doc.deferred->source;
        // libqpdf's own numbering, past every number it has met, unless a
        // source numbering an object near the highest a file may use leaves
        // it no room.
        MakeIndirect beside;
        MakeIndirect make = [&from, beside](QPDFObjectHandle direct) mutable {
            try {
                return from.qpdf.makeIndirectObject(direct);
            } catch (const std::range_error&) {
                if (!beside)
                    beside = storedObjectMaker(from.qpdf, storedOffsetsOf(from)).make;
                return beside(direct);
            }
        };
        return writeFromSource(*doc.deferred, make, nullptr,
                               [&](const OutputObjects& output, const WrittenCheck& written) {
                                   writeObjects(doc, output.objects, path, newest, sink, id, written);
                               });
    };
    auto fromStoredBytes = [&](FileSink& sink, const OutputId& id) {
        return writeStoredBytes(*doc.deferred, path, newest, sink, id);
    };
    if (doc.deferred && storedBytesServe(*doc.deferred->source) && writeFile(doc, path, mode, fromStoredBytes))
        return;
    if (doc.deferred && writeFile(doc, path, mode, fromSource))
        return;
    makeReal(doc);
    settleCopies(doc);
    writeFile(doc, path, mode, [&](FileSink& sink, const OutputId& id) {
        writeObjects(doc, doc.qpdf, path, newest, sink, id, nullptr);
        return true;
    });
}

std::runtime_error saveFailure(const char* path, const std::string& reason)
{
    return std::runtime_error(std::string("Cannot save ") + path + ": " + reason + takeUnremovedFiles());
}

}  // namespace

void saveDocument(QpdfDocument& doc, const char* path)
{
    try {
        saveBegins();
        writeDocument(doc, path);
        saveEnds();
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
