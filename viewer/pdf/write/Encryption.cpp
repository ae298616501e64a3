#include "viewer/pdf/write/Encryption.h"

#include <qpdf/QPDFExc.hh>
#include <qpdf/QUtil.hh>

#include <stdexcept>
#include <string>

namespace {

QpdfDocument* encryptedSource(QpdfDocument& output)
{
    for (QpdfDocument* source : sourcesOf(output)) {
        if (source->qpdf.isEncrypted())
            return source;
    }
    return nullptr;
}

// Versions 2 to 4: the key's length is the dictionary's to say.
bool lengthDeclared(QPDFObjectHandle encrypt)
{
    QPDFObjectHandle version = encrypt.getKey("/V");
    return version.isInteger() && version.getIntValue() >= 2 && version.getIntValue() <= 4;
}

long long keyBits(QPDF& pdf) { return static_cast<long long>(pdf.getEncryptionKey().size()) * 8; }

bool declaresKeyLengthRead(QPDF& pdf)
{
    QPDFObjectHandle encrypt = pdf.getTrailer().getKey("/Encrypt");
    QPDFObjectHandle length = encrypt.getKey("/Length");
    return !lengthDeclared(encrypt) || (length.isInteger() && length.getIntValue() == keyBits(pdf));
}

// libqpdf reads a key length that is missing, misspelt or out of range as
// its default, but copies the dictionary's own (0 when missing) to the
// output: the dictionary gets the length the source was read with. Only the
// copy in memory changes, never the file.
void settleKeyLength(QPDF& source)
{
    if (!declaresKeyLengthRead(source))
        source.getTrailer().getKey("/Encrypt").replaceKey("/Length", QPDFObjectHandle::newInteger(keyBits(source)));
}

}  // namespace

void refuseForbiddenAssembly(QpdfDocument& source)
{
    QPDF& qpdf = source.qpdf;
    if (qpdf.isEncrypted() && !qpdf.ownerPasswordMatched() && !qpdf.allowModifyAssembly())
        throw std::runtime_error("Cannot copy pages of " + qpdf.getFilename() +
                                 ": its permissions do not allow assembling it without the owner password");
}

void keepSourceEncryption(QPDFWriter& writer, QpdfDocument& output)
{
    if (QpdfDocument* source = encryptedSource(output)) {
        settleKeyLength(source->qpdf);
        writer.copyEncryptionParameters(source->qpdf);
    }
}

bool keepsEncryption(QpdfDocument& output) { return encryptedSource(output) != nullptr; }

void requireOpensAsSource(const std::string& written, QpdfDocument& output)
{
    QpdfDocument* source = encryptedSource(output);
    if (source == nullptr)
        return;
    const char* refusal = "its encryption cannot be carried over faithfully";
    QPDF check;
    check.setSuppressWarnings(true);
    // Opened with the key the source was read with, whatever password gave it.
    check.setPasswordIsHexKey(true);
    try {
        check.processFile(written.c_str(), QUtil::hex_encode(source->qpdf.getEncryptionKey()).c_str());
    } catch (const QPDFExc&) {
        throw std::runtime_error(refusal);
    }
    if (!check.isEncrypted() || check.getEncryptionKey() != source->qpdf.getEncryptionKey() ||
        !declaresKeyLengthRead(check))
        throw std::runtime_error(refusal);
}
