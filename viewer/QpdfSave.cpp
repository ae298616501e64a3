#include "QpdfSave.h"

#include "OutlineMerge.h"
#include "QpdfLinks.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QPDFSystemError.hh>
#include <qpdf/QPDFWriter.hh>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

// A file beside the target that takes the target's place only once all of it
// is written; otherwise it goes away.
class TemporaryFile {
public:
    explicit TemporaryFile(const char* target) : target(target)
    {
        std::filesystem::path place(target);
        name = (place.parent_path() / ("." + place.filename().string() + ".XXXXXX")).string();
        int fd = mkstemp(name.data());
        if (fd < 0)
            failWith(errno);
        stream = fdopen(fd, "wb");
        if (stream == nullptr) {
            int error = errno;
            close(fd);
            unlink(name.c_str());
            failWith(error);
        }
        setvbuf(stream, nullptr, _IOFBF, writeBufferSize);
    }
    ~TemporaryFile()
    {
        if (stream != nullptr)
            std::fclose(stream);
        if (!renamed)
            unlink(name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    FILE* file() { return stream; }

    // libqpdf does not see a full disk at its last writes: the flush and the
    // close tell.
    void replaceTarget(mode_t mode)
    {
        if (std::fflush(stream) != 0 || std::ferror(stream))
            failWith(errno != 0 ? errno : EIO);
        if (fchmod(fileno(stream), mode) != 0)
            failWith(errno);
        FILE* closing = stream;
        stream = nullptr;
        if (std::fclose(closing) != 0)
            failWith(errno);
        if (std::rename(name.c_str(), target.c_str()) != 0)
            failWith(errno);
        renamed = true;
    }

private:
    std::string target;
    std::string name;
    FILE* stream = nullptr;
    bool renamed = false;
};

// Links and bookmarks lead to the pages that this output holds.
void settleCopies(PDDocRec& doc)
{
    bool anyBookmarks = false;
    for (CopiedSource& from : doc.copiedSources) {
        pointLinks(from);
        pointBookmarks(from);
        anyBookmarks = anyBookmarks || !from.outlineItems.empty();
    }
    if (anyBookmarks)
        countBookmarks(doc);
}

// Copied pages may use features of their source's PDF version.
PDFVersion newestVersion(PDDocRec& doc)
{
    PDFVersion newest = doc.qpdf.getVersionAsPDFVersion();
    for (CopiedSource& from : doc.copiedSources) {
        PDFVersion version = from.source->qpdf.getVersionAsPDFVersion();
        if (newest < version)
            newest = version;
    }
    return newest;
}

void writeDocument(PDDocRec& doc, const char* path)
{
    mode_t mode = modeFor(path);
    settleCopies(doc);
    TemporaryFile temporary(path);
    QPDFWriter writer(doc.qpdf);
    writer.setOutputFile(path, temporary.file(), false);
    writer.setStreamDataMode(qpdf_s_preserve);
    writer.setObjectStreamMode(qpdf_o_disable);
    // The same document always gives the same bytes.
    writer.setStaticID(true);
    writer.setMinimumPDFVersion(newestVersion(doc));
    writer.write();
    temporary.replaceTarget(mode);
}

std::runtime_error saveFailure(const char* path, const std::string& reason)
{
    return std::runtime_error(std::string("Cannot save ") + path + ": " + reason);
}

}  // namespace

void saveDocument(PDDocRec& doc, const char* path)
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
