// Protection travels with the pages: a split never removes what the source's
// owner set up.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <qpdf/QPDFWriter.hh>

#include <string>

// Throws when the source was opened without its owner password and its
// permissions do not allow assembling it (inserting, rotating or deleting pages).
void refuseForbiddenAssembly(QpdfDocument& source);

// An output of encrypted pages is encrypted as its source was read: same
// method and key length, same passwords, same permissions.
void keepSourceEncryption(QPDFWriter& writer, QpdfDocument& output);

// True when the output holds encrypted pages, and so is encrypted.
bool keepsEncryption(QpdfDocument& output);

// Throws when the file written for an output of encrypted pages does not open
// as its source did: without a password, to the same key, of the length its
// dictionary declares. A file that readers could not decrypt is never kept.
void requireOpensAsSource(const std::string& written, QpdfDocument& output);
