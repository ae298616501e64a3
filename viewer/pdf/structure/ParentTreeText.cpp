/*
 * Writes a parent tree as a single object with one flat /Nums array, from parallel vectors: each
 * key has a flag for a list and the end of its run in `elements`.
 */
#include "viewer/pdf/structure/ParentTreeText.h"

#include <memory>
#include <string>
#include <utility>

namespace {

void appendElement(std::string& out, QPDFObjGen element, const NumberInOutput& numberOf)
{
    // A missing element is written as null so that those after it keep their places.
    if (element.isIndirect())
        appendReference(out, "", numberOf(element));
    else
        out += "null";
}

}  // namespace

TextObjects parentTreeAsText(QPDFObjGen first, ParentTreeNumbers numbers)
{
    auto tree = std::make_shared<ParentTreeNumbers>(std::move(numbers));
    TextObjects text{first, 1, {}, nullptr};
    for (QPDFObjGen element : tree->elements)
        if (element.isIndirect())
            text.references.push_back(element);
    // As libqpdf's values of the same tree would be written.
    text.write = [tree](size_t, int, const NumberInOutput& numberOf, std::string& out) {
        out += "<< /Nums [ ";
        // Runs on across keys, so `ends` must not decrease: ends 2 and 3, the first a list, give
        // key 0 elements 0 and 1 in brackets, key 1 element 2 bare.
        size_t from = 0;
        for (size_t at = 0; at < tree->keys.size(); ++at) {
            appendNumber(out, tree->keys[at]);
            out += ' ';
            if (tree->lists[at])
                out += "[ ";
            for (; from < tree->ends[at]; ++from) {
                appendElement(out, tree->elements[from], numberOf);
                out += ' ';
            }
            if (tree->lists[at])
                out += "] ";
        }
        out += "] >>";
    };
    return text;
}
