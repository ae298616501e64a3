// Finding where a stored object ends and what it refers to, without parsing
// it: the tokens that could mislead a plain search for "endobj" or "R", and
// the stored objects that must be turned down. Reading a plain dictionary
// as libqpdf reads it, and leaving the other forms to libqpdf.
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/stored/StoredObjectScan.h"

#include <gtest/gtest.h>
#include <qpdf/QPDF.hh>

#include <string>
#include <vector>

namespace {

// One stored object and what the scan must give for it. `references` lists them in the order they
// stand in the object, and is compared only where the object is accepted, so rows turned down
// leave it empty.
struct Row {
    const char* name;
    std::string object;   // stored after "junk\n", before "\nxref\n"
    std::vector<QPDFObjGen> references;
    // Also decides what follows the object: a row turned down gets nothing after it, so the one
    // cut off before endobj ends the file with its last byte.
    bool sound = true;    // false: turned down
};

// The lengths are counted out to mislead. "endobj endobj " is exactly 14 bytes, so a scan that
// trusts /Length 14 lands just before endstream and meets neither endobj as the end. With /Length
// 3 and the data "abcd", the scan lands on "d" and must turn the object down. Of the signed
// numbers, +6, 00000000007 and a generation of -0 make references, while -9 makes none.
const std::vector<Row> rows = {
    {"a dictionary",
     "5 0 obj\n<< /Type /Page /Parent 3 0 R /Kids [ 7 0 R 8 1 R ] >>\nendobj",
     {QPDFObjGen(3, 0), QPDFObjGen(7, 0), QPDFObjGen(8, 1)}},
    {"endobj and references in a string, a name and a comment",
     "5 0 obj\n<< /A (endobj \\) (4 0 R) endobj) /endobj 1 /C 9 0 R % endobj 4 0 R\n>>\nendobj",
     {QPDFObjGen(9, 0)}},
    {"a hex string and a dictionary beside it", "5 0 obj [<0102><</X 6 0 R>>] endobj", {QPDFObjGen(6, 0)}},
    {"references apart by vertical tabs, which libqpdf takes for white space",
     "5 0 obj [ 6\v0\vR 7 0\v\vR ] endobj", {QPDFObjGen(6, 0), QPDFObjGen(7, 0)}},
    {"references by numbers with a plus sign or leading zeros, which libqpdf reads as numbers",
     "5 0 obj [ +6 0 R 00000000007 +0 R 8 -0 R -9 0 R ] endobj", {QPDFObjGen(6, 0), QPDFObjGen(7, 0), QPDFObjGen(8, 0)}},
    {"numbers that make no reference", "5 0 obj [ 1 2 /R 3 1.0 0 R ] endobj", {}},
    {"endobj within stream data", "5 0 obj\n<< /Length 14 >>\nstream\nendobj endobj \nendstream\nendobj", {}},
    {"an indirect length, CR LF after stream",
     "5 0 obj << /Length 9 0 R /Filter /FlateDecode >> stream\r\n0123456789\nendstream endobj", {QPDFObjGen(9, 0)}},
    {"a /Length within an array is not the stream's",
     "5 0 obj << /Length 4 /A [ /Length 3 ] >>\nstream\nabcd\nendstream\nendobj", {}},
    {"a /Length within a nested dictionary is not the stream's",
     "5 0 obj << /Length 4 /DecodeParms << /Length 3 >> >>\nstream\nabcd\nendstream\nendobj", {}},
    {"a stream longer than its /Length", "5 0 obj << /Length 3 >>\nstream\nabcd\nendstream\nendobj", {}, false},
    {"a stream whose /Length goes past the end of the file",
     "5 0 obj << /Length 999999999 >>\nstream\nabcd\nendstream\nendobj", {}, false},
    {"a stream without /Length", "5 0 obj << >>\nstream\nabcd\nendstream\nendobj", {}, false},
    {"a header naming another object", "6 0 obj 1 endobj", {}, false},
    {"a header with another generation", "5 1 obj 1 endobj", {}, false},
    {"an object cut off before endobj", "5 0 obj << /A 1 >>", {}, false},
    {"endobj glued to a word", "5 0 obj 1 endobjx endobj", {}},
    {"comments within a reference and before a /Length's value, which libqpdf reads as white space",
     "5 0 obj << /A 6 % x\n0 %y\rR /Length %z\n4 >>\nstream\nabcd\nendstream % w\nendobj", {QPDFObjGen(6, 0)}},
    {"a stream shorter than its /Length", "5 0 obj << /Length 5 >>\nstream\nabcd\nendstream\nendobj", {}, false},
    {"endstream glued to endobj", "5 0 obj << /Length 4 >>\nstream\nabcd\nendstreamendobj", {}, false},
    {"a bare carriage return after stream", "5 0 obj << /Length 4 >>\nstream\rabcd\nendstream\nendobj", {}, false},
};

// Each row runs through the same call, which answers with the object's length, or 0 when it turns
// the object down.
TEST(StoredObjectScan, FindsTheEndAndTheReferencesOfAStoredObject)
{
    for (const Row& row : rows) {
        const std::string prefix = "junk\n";
        std::string file = prefix + row.object + (row.sound ? "\nxref\n" : "");
        StoredBytes stored = storedBytesOver(file);
        std::vector<QPDFObjGen> references;
        // Handed over with text in it, since a caller may reuse one buffer: what an earlier scan
        // left must not get into this one.
        std::string buffer = "left from before";
        // The scan asks the callback for a /Length that is a reference. Only 9 0 has an answer,
        // 10, the size of "0123456789" in the row with the indirect length; every other reference
        // gets -1.
        size_t length = scanStoredObject(
            stored, prefix.size(), QPDFObjGen(5, 0), references,
            [](QPDFObjGen reference) { return reference == QPDFObjGen(9, 0) ? 10 : -1; }, buffer);
        // The length runs from the header to the end of endobj, without the 5 bytes of "junk\n"
        // before it or the line end after it. For "endobjx endobj" it must therefore take in the
        // second word too.
        EXPECT_EQ(length, row.sound ? row.object.size() : 0) << row.name;
        if (row.sound) {
            EXPECT_EQ(references, row.references) << row.name;
        }
    }
}

// Asked for, the /Parent to put another in place of: a reference, once, in
// the dictionary itself; it is then not among the references.
TEST(StoredObjectScan, FindsTheParentOfADictionary)
{
    // An object scanned with the place of its /Parent asked for. An empty `parent` can stand for a
    // refusal because a place that is found holds at least the reference's own bytes.
    struct ParentRow {
        const char* name;
        std::string object;
        std::string parent;   // the bytes found; "" for an object turned down
        std::vector<QPDFObjGen> references;
    };
    // The bytes expected start right behind the key, so they take in the space or the comment
    // before the reference: "/Parent%x\n3 0 R/Type" gives "%x\n3 0 R". Asking for the parent is
    // stricter than a plain scan: the rows with none, two, or one only at a deeper level are whole
    // objects, yet they are refused because there is no single place to change.
    const ParentRow parentRows[] = {
        {"a page", "5 0 obj\n<< /Type /Page /Parent 3 0 R /Contents 6 0 R >>\nendobj", " 3 0 R", {QPDFObjGen(6, 0)}},
        {"no spaces, a comment before it", "5 0 obj<</Parent%x\n3 0 R/Type/Page>>endobj", "%x\n3 0 R", {}},
        {"one in a nested dictionary beside it", "5 0 obj << /A << /Parent 7 0 R >> /Parent 3 0 R >> endobj",
         " 3 0 R", {QPDFObjGen(7, 0)}},
        {"twice", "5 0 obj << /Parent 3 0 R /Parent 4 0 R >> endobj", "", {}},
        {"not a reference", "5 0 obj << /Parent null >> endobj", "", {}},
        {"none", "5 0 obj << /Type /Page >> endobj", "", {}},
        {"only in a nested dictionary", "5 0 obj << /A << /Parent 7 0 R >> >> endobj", "", {}},
        {"only in an array", "5 0 obj << /A [ /Parent 7 0 R ] >> endobj", "", {}},
        {"in an array that is the object", "5 0 obj [ /Parent 7 0 R ] endobj", "", {}},
    };
    for (const ParentRow& row : parentRows) {
        const std::string file = row.object + "\nxref\n";
        std::vector<QPDFObjGen> references;
        std::string buffer;
        StoredSpan parent;
        // The last argument is what turns the search for /Parent on; the other tests here leave it
        // out, and there a /Parent is listed like any other reference.
        size_t length = scanStoredObject(storedBytesOver(file), 0, QPDFObjGen(5, 0), references,
                                         [](QPDFObjGen) { return -1LL; }, buffer, &parent);
        EXPECT_EQ(length, row.parent.empty() ? 0 : row.object.size()) << row.name;
        if (row.parent.empty())
            continue;
        // The object starts at offset 0, so the span can be used on the file's text as it is; `to`
        // is one past the last byte.
        EXPECT_EQ(file.substr(parent.from, parent.to - parent.from), row.parent) << row.name;
        EXPECT_EQ(references, row.references) << row.name;
    }
}

// A stream's data is skipped by its /Length, however long: only a few bytes
// past its dictionary and around "endstream" are read.
TEST(StoredObjectScan, ReadsNoStreamData)
{
    // 4 MiB of data, far above the limits checked at the end, so that reading even a small part of
    // it would show.
    const std::string data(4 << 20, 'x');
    // A reference stands behind /Length, so the scan cannot go to the data as soon as it knows the
    // length: it has to finish the dictionary first.
    const std::string object = "5 0 obj << /Length " + std::to_string(data.size()) + " /R 6 0 R >>\nstream\n" + data +
                               "\nendstream\nendobj";
    const std::string file = object + "\nxref\n";
    StoredBytes inMemory = storedBytesOver(file);
    size_t read = 0;
    // Passes each read on to the bytes in memory and adds up what was really delivered, which can
    // be less than was asked for near the end of the file.
    StoredBytes counted{inMemory.size, [&](unsigned long long offset, char* into, size_t length) {
                            size_t got = inMemory.readAt(offset, into, length);
                            read += got;
                            return got;
                        },
                        nullptr};
    std::vector<QPDFObjGen> references;
    std::string buffer;
    EXPECT_EQ(scanStoredObject(counted, 0, QPDFObjGen(5, 0), references, [](QPDFObjGen) { return -1LL; }, buffer),
              object.size());
    EXPECT_EQ(references, std::vector<QPDFObjGen>{QPDFObjGen(6, 0)});
    EXPECT_LT(read, 1024u);
    // A string keeps its capacity when it is emptied, so this also catches data that went through
    // the buffer and was dropped again.
    EXPECT_LT(buffer.capacity(), 4096u);
}

}  // namespace
