// The readers that take a source's stored bytes in place of libqpdf's parser,
// given any bytes as the object stored at the start of a file: none may read
// outside the bytes or fail other than by declining, and whatever they accept
// must be what libqpdf reads there: the same dictionary, the same keys of a
// number tree, every reference the object holds, the /Parent a page's is.
#include "tests/support/StoredBytesInMemory.h"
#include "viewer/pdf/stored/StoredNumberKeys.h"
#include "viewer/pdf/stored/StoredObjectScan.h"
#include "viewer/pdf/stored/StoredPlainDictionary.h"
#include "viewer/pdf/stored/StoredTokens.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFNumberTreeObjectHelper.hh>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const QPDFObjGen stored(1, 0);
const std::string header = "%PDF-1.7\n";

[[noreturn]] void differ(const char* what)
{
    std::fprintf(stderr, "fuzz_stored_objects: %s differs from libqpdf's reading\n", what);
    std::abort();
}

// The object as libqpdf reads it from a file that stores it, and only it,
// right after the header; uninitialised when libqpdf cannot read it cleanly.
QPDFObjectHandle readByLibqpdf(QPDF& pdf, const std::string& file)
{
    try {
        pdf.setSuppressWarnings(true);
        pdf.setAttemptRecovery(false);
        pdf.processMemoryFile("stored object", file.data(), file.size());
        QPDFObjectHandle object = pdf.getObject(stored);
        object.isNull();   // resolves it
        if (pdf.anyWarnings())
            return QPDFObjectHandle();
        return object;
    } catch (const std::exception&) {
        return QPDFObjectHandle();
    }
}

// Where a file with the object at its start keeps its cross-reference table.
std::string fileAround(const std::string& object)
{
    std::string file = header + object + "\n";
    std::string offset = std::to_string(header.size());
    std::string xref = "xref\n0 2\n0000000000 65535 f \n" + std::string(10 - offset.size(), '0') + offset + " 00000 n \n";
    std::string start = std::to_string(file.size());
    return file + xref + "trailer\n<< /Size 2 >>\nstartxref\n" + start + "\n%%EOF\n";
}

std::map<std::string, std::string> entriesOf(QPDFObjectHandle dictionary)
{
    std::map<std::string, std::string> entries;
    for (auto& [key, value] : dictionary.getDictAsMap())
        if (value.isIndirect() || !value.isNull())
            entries[key] = value.unparse();
    return entries;
}

// A plain dictionary reads as libqpdf reads it, and ends, with the same
// references, where the writer's scan ends.
void checkDictionary(const std::string& file, QPDFObjectHandle bylibqpdf)
{
    QPDF objects;
    objects.emptyPDF();
    PlainDictionary read;
    if (!readStoredPlainDictionary(storedBytesOver(file), header.size(), stored, read) || !bylibqpdf.isInitialized())
        return;
    if (!bylibqpdf.isDictionary() || bylibqpdf.isStream() || entriesOf(read.toHandle(objects)) != entriesOf(bylibqpdf))
        differ("a dictionary");
    std::vector<QPDFObjGen> references;
    std::string buffer;
    size_t length = scanStoredObject(
        storedBytesOver(file), header.size(), stored, references, [](QPDFObjGen) { return -1LL; }, buffer);
    if (length != read.length || references != read.references)
        differ("a plain dictionary's end or references");
}

void checkNumberKeys(const std::string& file, QPDF& pdf, QPDFObjectHandle bylibqpdf)
{
    std::vector<long long> keys;
    std::string buffer;
    if (!readStoredNumberKeys(storedBytesOver(file), header.size(), stored, keys, buffer) || !bylibqpdf.isInitialized())
        return;
    std::vector<long long> expected;
    try {
        for (const auto& entry : QPDFNumberTreeObjectHelper(bylibqpdf, pdf, false))
            expected.push_back(entry.first);
    } catch (const std::exception&) {
        differ("a number tree's keys");
    }
    if (keys != expected)
        differ("a number tree's keys");
}

// Every reference libqpdf sees within the object, through its direct parts.
void referencesWithin(QPDFObjectHandle object, std::vector<QPDFObjGen>& references)
{
    std::vector<QPDFObjectHandle> values;
    if (object.isArray())
        values = object.getArrayAsVector();
    if (object.isDictionary())
        for (auto& entry : object.getDictAsMap())
            values.push_back(entry.second);
    for (QPDFObjectHandle value : values) {
        if (value.isIndirect())
            references.push_back(value.getObjGen());
        else
            referencesWithin(value, references);
    }
}

void checkScan(const std::string& file, QPDFObjectHandle bylibqpdf)
{
    std::vector<QPDFObjGen> references;
    std::string buffer;
    size_t length = scanStoredObject(
        storedBytesOver(file), header.size(), stored, references, [](QPDFObjGen) { return -1LL; }, buffer);
    if (length == 0 || !bylibqpdf.isInitialized())
        return;
    if (length > file.size() - header.size())
        differ("an object's end");
    std::vector<QPDFObjGen> expected;
    referencesWithin(bylibqpdf.isStream() ? bylibqpdf.getDict() : bylibqpdf, expected);
    // libqpdf drops a null-valued entry's reference from its dictionary; the
    // scan keeps every one: each libqpdf reference must be among the scan's,
    // but for those to numbers no object can have (libqpdf reads "5 -30 R"
    // too), which lead nowhere.
    for (QPDFObjGen reference : expected)
        if (reference.getObj() > 0 && reference.getGen() >= 0 && std::find(references.begin(), references.end(), reference) == references.end())
            differ("the references an object holds");
}

// Asked for the dictionary's /Parent, the scan finds the reference libqpdf
// reads there, and every other reference as before.
void checkParent(const std::string& file, QPDFObjectHandle bylibqpdf)
{
    std::vector<QPDFObjGen> references;
    std::string buffer;
    StoredSpan parent;
    size_t length = scanStoredObject(
        storedBytesOver(file), header.size(), stored, references, [](QPDFObjGen) { return -1LL; }, buffer, &parent);
    if (length == 0 || !bylibqpdf.isInitialized())
        return;
    QPDFObjectHandle dictionary = bylibqpdf.isStream() ? bylibqpdf.getDict() : bylibqpdf;
    if (!dictionary.isDictionary())
        differ("a dictionary's /Parent");
    QPDFObjectHandle value = dictionary.getKey("/Parent");
    // The span holds "N G R" and white space: compared with libqpdf's reading,
    // where a reference to no object reads as null, and its entry is dropped.
    const std::string span = file.substr(header.size() + parent.from, parent.to - parent.from);
    StoredTokens tokens(span, 0, StoredComments::white);
    long long object = 0;
    long long generation = 0;
    if (!readStoredWhole(tokens.next(), true, object) || !readStoredWhole(tokens.next(), true, generation) ||
        tokens.next() != "R" || !tokens.next().empty())
        differ("a dictionary's /Parent");
    QPDFObjGen found(static_cast<int>(object), static_cast<int>(generation));
    if (value.isIndirect() ? value.getObjGen() != found : !value.isNull())
        differ("a dictionary's /Parent");
    references.push_back(found);
    std::vector<QPDFObjGen> all;
    scanStoredObject(storedBytesOver(file), header.size(), stored, all, [](QPDFObjGen) { return -1LL; }, buffer);
    std::sort(references.begin(), references.end());
    std::sort(all.begin(), all.end());
    if (references != all)
        differ("the references beside a /Parent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string object = "1 0 obj\n" + std::string(reinterpret_cast<const char*>(data), size);
    const std::string file = fileAround(object);
    QPDF pdf;
    QPDFObjectHandle bylibqpdf = readByLibqpdf(pdf, file);
    checkDictionary(file, bylibqpdf);
    checkNumberKeys(file, pdf, bylibqpdf);
    checkScan(file, bylibqpdf);
    checkParent(file, bylibqpdf);
    return 0;
}
