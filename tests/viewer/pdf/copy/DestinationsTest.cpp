// Pointing a link or a bookmark at a page: a view that already leads to the
// page may serve as it is, but only in the page's own document, where an
// object number names that page and no other.
#include "viewer/pdf/copy/Destinations.h"

#include <qpdf/QPDF.hh>

#include <gtest/gtest.h>

namespace {

// A document of one page; two such documents number their pages alike.
QPDFObjectHandle onlyPage(QPDF& pdf)
{
    pdf.emptyPDF();
    pdf.addPage(pdf.makeIndirectObject(QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 612 792] >>")), false);
    return pdf.getAllPages().front();
}

TEST(PointAt, AViewLeadsToThePageOfTheDocumentItIsIn)
{
    QPDF source;
    QPDF target;
    QPDFObjectHandle sourcePage = onlyPage(source);
    QPDFObjectHandle targetPage = onlyPage(target);
    ASSERT_EQ(sourcePage.getObjGen(), targetPage.getObjGen());
    QPDFObjectHandle view = QPDFObjectHandle::parse("[ null /XYZ 0 792 null ]");
    view.setArrayItem(0, sourcePage);
    const Destination destination{sourcePage.getObjGen(), view};

    QPDFObjectHandle link = source.makeIndirectObject(QPDFObjectHandle::newDictionary());
    pointAt(link, sourcePage, destination);
    QPDFObjectHandle own = link.getKey("/Dest");
    EXPECT_EQ(own.getArrayItem(0).getOwningQPDF(), &source);
    EXPECT_EQ(own.unparse(), view.unparse());

    QPDFObjectHandle copy = target.makeIndirectObject(QPDFObjectHandle::newDictionary());
    pointAt(copy, targetPage, destination);
    QPDFObjectHandle other = copy.getKey("/Dest");
    EXPECT_EQ(other.getArrayItem(0).getOwningQPDF(), &target);
    EXPECT_EQ(other.unparse(), view.unparse());
}

}  // namespace
