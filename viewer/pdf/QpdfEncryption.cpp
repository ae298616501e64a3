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
    for (CopiedSource& from : output.copiedSources) {
        if (from.source->qpdf.isEncrypted()) {
            writer.copyEncryptionParameters(from.source->qpdf);
            return;
        }
    }
}
