/*
 * Applies the sources' encryption to page copying: refuses a source that forbids assembly, and
 * gives the output the encryption of a source.
 */
#include "QpdfEncryption.h"

#include <stdexcept>
#include <string>

void refuseForbiddenAssembly(QpdfDocument& source)
{
    QPDF& qpdf = source.qpdf;
    if (qpdf.isEncrypted() && !qpdf.ownerPasswordMatched() && !qpdf.allowModifyAssembly())
        throw std::runtime_error("Cannot copy pages of " + qpdf.getFilename() +
                                 ": its permissions do not allow assembling it without the owner password");
}

void keepSourceEncryption(QPDFWriter& writer, QpdfDocument& output)
{
    for (QpdfDocument* source : sourcesOf(output)) {
        // The first encrypted source in the order of sourcesOf decides; with none, the writer is
        // left as it was.
        if (source->qpdf.isEncrypted()) {
            writer.copyEncryptionParameters(source->qpdf);
            return;
        }
    }
}
