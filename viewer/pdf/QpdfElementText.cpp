/*
 * Turns a structure element into the text of a PDF dictionary. appendElementEntries gathers the
 * kept keys and the objects they refer to; elementAsText then adds the parent, page and kids, and
 * returns a block that lists its references at once but writes its text later. Only then are
 * object numbers asked for, through numberOf.
 */
#include "QpdfElementText.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// The objects a direct value refers to, through its arrays and dictionaries.
void referencesIn(QPDFObjectHandle value, std::vector<QPDFObjGen>& out)
{
    // Stops at a reference without following it, so cycles among indirect objects cannot make this
    // recurse for ever.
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
        // A bare number means content on the element's own page and in no separate stream. Content
        // 5 on that page is written as 5; on another page it becomes a dictionary with /MCID 5 and
        // its own /Pg.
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

void appendElementEntries(QPDFObjectHandle element, ElementText& text)
{
    for (const char* key : elementKeys) {
        // Asked first: a key that is not there costs libqpdf a null made for it.
        if (!element.hasKey(key))
            continue;
        QPDFObjectHandle value = element.getKey(key);
        // The key brings its own slash, so /S with the value /P adds "/S /P ".
        text.entries += key;
        text.entries += ' ';
        // A direct value's references keep the source's numbers, which the output keeps.
        text.entries += value.unparse();
        text.entries += ' ';
        referencesIn(value, text.entryReferences);
    }
}

TextObjects elementAsText(ElementText element)
{
    // Shared, because the write callback runs after this function has returned and may be copied
    // with the block.
    auto shared = std::make_shared<ElementText>(std::move(element));
    TextObjects text{shared->number, 1, shared->entryReferences, nullptr, true};
    // Every object that the callback will name through numberOf is listed here first: the parent,
    // the page if there is one, and what the kids point at.
    text.references.push_back(shared->parent);
    if (shared->page.isIndirect())
        text.references.push_back(shared->page);
    for (const StructureKid& kid : shared->kids)
        for (QPDFObjGen object : {kid.target, kid.page, kid.stream})
            if (object.isIndirect())
                text.references.push_back(object);
    text.write = [shared](size_t, int, const NumberInOutput& numberOf, std::string& out) {
        const ElementText& element = *shared;
        out += "<< ";
        // The entries end in a space, so /K can follow directly.
        out += element.entries;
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
