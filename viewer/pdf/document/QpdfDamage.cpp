#include "viewer/pdf/document/QpdfDamage.h"

void checkPageTree(QPDF& qpdf)
{
    QPDFObjectHandle pages = qpdf.getRoot().getKey("/Pages");
    if (!pages.isDictionary() || !pages.getKey("/Kids").isArray())
        throw SourceFileError("file is damaged: its page tree is missing or broken");
}

bool wasRepaired(const QPDF& qpdf) { return qpdf.anyWarnings(); }
