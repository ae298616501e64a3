// A dictionary read from the stored bytes into plain values reads as libqpdf
// reads it, and ends, with the references it holds, where the writer's scan
// finds it ending; any form beyond the plain one is left to libqpdf.
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/stored/StoredObjectScan.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

namespace {

// A dictionary as text. The same text is stored in the file and parsed by libqpdf, so a row needs
// no expected value of its own.
struct Row {
    const char* name;
    std::string dictionary;   // stored as object 5 0
    bool read = true;         // false: left to libqpdf
};

// More than the first piece read of an object.
std::string longKids()
{
    // 200 references of 8 bytes each, "100 0 R " to "299 0 R ", make 1600 bytes. /P stands behind
    // them, so the reading has to go on correctly after the array.
    std::string kids;
    for (int kid = 100; kid < 300; ++kid)
        kids += std::to_string(kid) + " 0 R ";
    return "<< /S /Sect /K [ " + kids + "] /P 9 0 R >>";
}

// Some rows differ by little: +3 and -0 are read as numbers, but the same signs within a reference
// are left to libqpdf, while leading zeros there are read. In the escapes, \0053 is the byte 005
// followed by the digit 3, as an octal escape ends after three digits, and the odd hex string 41
// 4a6 is the bytes 41, 4A and 60. A key given twice is refused even where the first value is null.
const Row rows[] = {
    {"an element", "<< /Type /StructElem /S /P /P 9 0 R /Pg 10 0 R /K 0 >>"},
    {"kids of every plain kind, no spaces", "<</S/Sect/K[11 0 R 3 12 1 R]/P 9 0 R>>"},
    {"names, numbers, booleans and reals", "<< /S /Figure /R 2 /X true /Y -1.5 /Z .5 /W +3 /V -0 >>"},
    {"a null left out", "<< /S /P /Alt null /K [ null 1 ] >>"},
    {"leading zeros in a reference", "<< /P 009 0 R >>"},
    {"an empty dictionary", "<< >>"},
    {"a long array of kids", longKids()},
    {"an outline item", "<< /Title (Page 12) /Parent 3 0 R /Next 7 0 R /Dest [ 9 0 R /XYZ null 792.5 -.5 ] >>"},
    {"values without spaces", "<</A[1 2.0/N(x)<41>3 0 R]/B/Name/C -3/D true/E(y)>>"},
    {"string escapes", "<< /T (a\\(b\\)c \\n\\r\\t\\b\\f \\\\ \\101\\0053\\7x \\q (nested (deep)) end) >>"},
    {"a string continued over a line", "<< /T (one \\\ntwo\nthree) >>"},
    {"a hex string with spaces and an odd digit", "<< /T < 41 4a6 > >>"},
    {"a title of UTF-16 bytes", "<< /T (\\376\\377\\000P\\000a) >>"},
    {"a string with what reads as a reference or the end", "<< /Alt (1 0 R endobj >>) /ID <> >>"},
    {"a bare carriage return in a string", "<< /T (one\rtwo) >>", false},
    {"a hex string with a byte not a digit", "<< /T <4x> >>", false},
    {"a string cut short", "<< /T (open", false},
    {"a nested dictionary", "<< /S /P /K << /Type /MCR /MCID 0 >> >>", false},
    {"a nested array", "<< /S /P /K [ [ 1 ] ] >>", false},
    {"a name with a # escape", "<< /S /A#20B >>", false},
    {"a key twice", "<< /S /P /S /H1 >>", false},
    {"a key twice, null first", "<< /S null /S /P >>", false},
    {"a signed reference", "<< /P +9 0 R >>", false},
    {"a generation written -0", "<< /P 9 -0 R >>", false},
    {"a reference to object 0", "<< /P 0 0 R >>", false},
    {"a keyword", "<< /S /P /X R >>", false},
    {"a comment", "<< /S /P % note\n>>", false},
    {"a number too long to read", "<< /N 1234567890123456789012345678901234567890 >>", false},
    {"a stream", "<< /Length 1 >>\nstream\nx\nendstream", false},
    {"not a dictionary", "[ 1 2 ]", false},
};

TEST(StoredPlainDictionary, ReadsThePlainFormAsLibqpdfDoesAndEndsWhereTheScanEnds)
{
    QPDF objects;
    // The references parsed below need a document to belong to; an empty one will do, as they are
    // only written out again.
    objects.emptyPDF();
    for (const Row& row : rows) {
        const std::string prefix = "junk\n";
        // Another object follows, so reading past endobj would bring in its /A. The string cut
        // short finds no closing parenthesis in what follows either.
        std::string file = prefix + "5 0 obj\n" + row.dictionary + "\nendobj\n6 0 obj\n<< /A 1 >>\nendobj\n";
        StoredBytes stored = storedBytesOver(file);
        PlainDictionary read;
        ASSERT_EQ(readStoredPlainDictionary(stored, prefix.size(), QPDFObjGen(5, 0), read), row.read) << row.name;
        if (!row.read)
            continue;
        // Both sides are compared as libqpdf writes them out, so spacing in the stored text makes
        // no difference.
        EXPECT_EQ(read.toHandle(objects).unparseBinary(),
                  QPDFObjectHandle::parse(&objects, row.dictionary).unparseBinary())
            << row.name;
        std::vector<QPDFObjGen> scanned;
        std::string buffer;
        size_t length = scanStoredObject(stored, prefix.size(), QPDFObjGen(5, 0), scanned,
                                         [](QPDFObjGen) { return -1LL; }, buffer);
        // Both lengths count from the header at offset 5 to the end of endobj. The references must
        // agree in order too: for the first row, 9 0 and then 10 0.
        EXPECT_EQ(read.length, length) << row.name;
        EXPECT_EQ(read.references, scanned) << row.name;
    }
}

TEST(StoredPlainDictionary, ReadsOnlyUnderItsHeaderAndUpToEndobj)
{
    // In turn: another object number, another generation, endobj glued to a letter, no endobj, a
    // file that ends within a string, and an endobj with no byte after it. The last is refused
    // although its text is complete.
    for (const std::string& file : {std::string("6 0 obj << >> endobj\n"), std::string("5 1 obj << >> endobj\n"),
                                    std::string("5 0 obj << >> endobjx\n"), std::string("5 0 obj << /A 1 >>"),
                                    std::string("5 0 obj << /A (cut"),
                                    std::string("5 0 obj << /A 1 >> endobj")}) {
        PlainDictionary read;
        EXPECT_FALSE(readStoredPlainDictionary(storedBytesOver(file), 0, QPDFObjGen(5, 0), read)) << file;
    }
}

}  // namespace
