// Protection travels with the pages: a split never removes what the source's
// owner set up.
#pragma once

#include "QpdfDocument.h"

#include <qpdf/QPDFWriter.hh>

// Throws when the source was opened without its owner password and its
// permissions do not allow assembling it (inserting, rotating or deleting pages).
void refuseForbiddenAssembly(QpdfDocument& source);

// An output of encrypted pages is encrypted as its source is: same method,
// same passwords, same permissions.
void keepSourceEncryption(QPDFWriter& writer, QpdfDocument& output);
