/*
 * Builds the replacement text of a structure element in two stages. First elementEntries, from
 * plain values or from a libqpdf object, copies the kept keys into text and notes the objects they
 * refer to. Then elementAsText joins that with the kids, parent and page, lists every reference at
 * once, and leaves a function that writes the dictionary later. Kids, parent and page go through
 * `numberOf` only at that point, while the kept entries are already finished text.
 */
#include "viewer/pdf/structure/ElementText.h"

#include "viewer/pdf/document/QpdfKeyValue.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

// The objects a direct value refers to, through its arrays and dictionaries.
void referencesIn(QPDFObjectHandle value, std::vector<QPDFObjGen>& out)
{
    // Tested first, so that the walk stops at a reference: the type tests would look through it to
    // the object it names, and the walk would go on into that object and perhaps round a cycle.
    if (value.isIndirect()) {
        out.push_back(value.getObjGen());
    } else if (value.isArray()) {
        for (QPDFObjectHandle item : value.aitems())
            referencesIn(item, out);
    } else if (value.isDictionary()) {
        for (const auto& entry : value.ditems())
            referencesIn(entry.second, out);
    }
}

bool isKeptKey(std::string_view key)
{
    return std::find(std::begin(elementKeys), std::end(elementKeys), key) != std::end(elementKeys);
}

// A plain value as libqpdf writes it.
void appendPlain(const PlainDictionary& stored, const PlainValue& value, KeptText& kept)
{
    switch (value.kind) {
    case PlainValue::boolean:
        kept.text += value.number != 0 ? "true" : "false";
        break;
    case PlainValue::integer:
        appendNumber(kept.text, value.number);
        break;
    case PlainValue::real:
    case PlainValue::name:
        kept.text.append(value.text);
        break;
    case PlainValue::string:
        // The text holds the decoded bytes, so libqpdf has to put the delimiters and escapes back.
        // Names and reals are still in their stored form and go out unchanged.
        kept.text += QPDFObjectHandle::newString(std::string(value.text)).unparse();
        break;
    case PlainValue::reference:
        appendReference(kept.text, "", value.object);
        kept.references.push_back(value.object);
        break;
    case PlainValue::array:
        kept.text += "[ ";
        // Each item brings its own space: 1 and 2 give "[ 1 2 ]", and an empty array gives "[ ]".
        for (size_t at = value.first; at < value.first + value.count; ++at) {
            appendPlain(stored, stored.items[at], kept);
            kept.text += ' ';
        }
        kept.text += ']';
        break;
    default:
        kept.text += "null";
    }
}

void appendKid(const StructureKid& kid, QPDFObjGen elementPage, const NumberInOutput& numberOf, std::string& out)
{
    switch (kid.kind) {
    case StructureKid::element:
        appendReference(out, "", numberOf(kid.target));
        break;
    case StructureKid::object:
        appendReference(out, "<< /Obj ", numberOf(kid.target));
        appendReference(out, " /Pg ", numberOf(kid.page));
        out += " /Type /OBJR >>";
        break;
    case StructureKid::content:
        // A bare number is read against the element's own /Pg, so it serves only content on that
        // page and outside any separate stream. With the element on page 12 0, content 3 on 12 0
        // is "3", but on 14 0 it needs the dictionary naming its page. Both sides are compared as
        // source numbers, before `numberOf`.
        if (!kid.stream.isIndirect() && elementPage == kid.page) {
            appendNumber(out, kid.mcid);
            break;
        }
        out += "<< /MCID ";
        appendNumber(out, kid.mcid);
        appendReference(out, " /Pg ", numberOf(kid.page));
        if (kid.stream.isIndirect())
            appendReference(out, " /Stm ", numberOf(kid.stream));
        out += " /Type /MCR >>";
        break;
    }
}

}  // namespace

KeptText elementEntries(const PlainDictionary& stored)
{
    KeptText kept;
    // Keys come out in stored order here and in the order of `elementKeys` in the other overload,
    // so the two texts of one element may differ in order.
    for (const auto& [key, value] : stored.entries) {
        if (!isKeptKey(key))
            continue;
        kept.text.append(key);
        kept.text += ' ';
        appendPlain(stored, value, kept);
        kept.text += ' ';
    }
    return kept;
}

KeptText elementEntries(QPDFObjectHandle element)
{
    KeptText kept;
    for (const char* key : elementKeys) {
        QPDFObjectHandle value = valueOf(element, key);
        // Nulls are left out, as the plain reader leaves them out.
        if (value.isNull())
            continue;
        kept.text += key;
        kept.text += ' ';
        // A direct value's references keep the source's numbers, which the output keeps.
        kept.text += value.unparse();
        kept.text += ' ';
        referencesIn(value, kept.references);
    }
    return kept;
}

TextObjects elementAsText(ElementText element)
{
    // The write function outlives this call, so it shares ownership of the element; `element` is
    // moved from and must not be read below.
    auto shared = std::make_shared<ElementText>(std::move(element));
    TextObjects text{shared->number, 1, shared->entries.references, nullptr, true};
    text.references.push_back(shared->parent);
    if (shared->page.isIndirect())
        text.references.push_back(shared->page);
    // Members that are 0 0 name nothing and are skipped. Repeats are not removed: two kids on one
    // page list it twice.
    for (const StructureKid& kid : shared->kids)
        for (QPDFObjGen object : {kid.target, kid.page, kid.stream})
            if (object.isIndirect())
                text.references.push_back(object);
    text.write = [shared](size_t, int, const NumberInOutput& numberOf, std::string& out) {
        const ElementText& element = *shared;
        out += "<< ";
        // The kept text is empty or ends in a space, so /K can follow directly. Without kids the
        // result reads "/K [ ] /P".
        out += element.entries.text;
        out += "/K [ ";
        for (const StructureKid& kid : element.kids) {
            appendKid(kid, element.page, numberOf, out);
            out += ' ';
        }
        appendReference(out, "] /P ", numberOf(element.parent));
        if (element.page.isIndirect())
            appendReference(out, " /Pg ", numberOf(element.page));
        out += " >>";
    };
    return text;
}
