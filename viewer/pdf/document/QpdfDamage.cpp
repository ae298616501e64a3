#include "viewer/pdf/document/QpdfDamage.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct PageTreeShape {
    size_t depth = 0;
    unsigned long long pages = 0;   // as libqpdf lists them: a node listed twice lists its pages twice
    unsigned long long kids = 0;    // entries of the /Kids of every node, each node counted once
};

// libqpdf takes any kid with /Kids for a node.
bool isNode(QPDFObjectHandle kid) { return kid.isDictionary() && kid.hasKey("/Kids"); }

// Pages counted stay below this, which no sum of two can pass.
const unsigned long long manyPages = 1ULL << 62;

void addPages(unsigned long long& pages, unsigned long long more) { pages = std::min(pages + more, manyPages); }

// The tree's shape, found without calling itself, each node walked once:
// what a node lists is noted by its number for the other places it is
// listed. A kid that leads back to a node being walked is passed over:
// libqpdf finds the loop itself.
PageTreeShape shapeOf(QPDFObjectHandle root)
{
    struct Noted {
        size_t depth;
        unsigned long long pages;
    };
    struct Step {
        QPDFObjectHandle node;
        QPDFObjectHandle kids;
        int next = 0;
        size_t depth = 0;               // of the deepest kid so far
        unsigned long long pages = 0;
    };
    PageTreeShape shape;
    std::map<QPDFObjGen, Noted> noted;
    std::set<QPDFObjGen> walking;
    std::vector<Step> steps;
    auto enter = [&](QPDFObjectHandle node) {
        if (node.isIndirect())
            walking.insert(node.getObjGen());
        QPDFObjectHandle kids = node.getKey("/Kids");
        shape.kids += kids.isArray() ? static_cast<unsigned long long>(kids.getArrayNItems()) : 0;
        steps.push_back({node, kids});
        shape.depth = std::max(shape.depth, steps.size());
    };
    enter(root);
    while (!steps.empty() && shape.depth <= deepestPageTree) {
        Step& step = steps.back();
        if (step.kids.isArray() && step.next < step.kids.getArrayNItems()) {
            QPDFObjectHandle kid = step.kids.getArrayItem(step.next++);
            if (!isNode(kid)) {
                ++step.pages;
                continue;
            }
            if (kid.isIndirect()) {
                auto found = noted.find(kid.getObjGen());
                if (found != noted.end()) {
                    step.depth = std::max(step.depth, found->second.depth);
                    addPages(step.pages, found->second.pages);
                    continue;
                }
                if (walking.count(kid.getObjGen()) != 0)
                    continue;
            }
            enter(kid);
            continue;
        }
        Noted done{step.depth + 1, step.pages};
        if (step.node.isIndirect()) {
            walking.erase(step.node.getObjGen());
            noted[step.node.getObjGen()] = done;
        }
        steps.pop_back();
        if (!steps.empty()) {
            steps.back().depth = std::max(steps.back().depth, done.depth);
            addPages(steps.back().pages, done.pages);
        } else {
            shape.pages = done.pages;
        }
        shape.depth = std::max(shape.depth, done.depth);
    }
    return shape;
}

}  // namespace

void checkPageTree(QPDF& qpdf)
{
    QPDFObjectHandle pages = qpdf.getRoot().getKey("/Pages");
    if (!pages.isDictionary() || !pages.getKey("/Kids").isArray())
        throw SourceFileError("file is damaged: its page tree is missing or broken");
    PageTreeShape shape = shapeOf(pages);
    if (shape.depth > deepestPageTree)
        throw SourceFileError("file is damaged: its page tree is more than " + std::to_string(deepestPageTree) +
                              " levels deep");
    // Nodes listed in many places list their pages as many times over: a
    // few hundred bytes could list more pages than there are atoms.
    if (shape.pages > 2 * shape.kids + 10000)
        throw SourceFileError("file is damaged: its page tree is missing or broken");
}

bool wasRepaired(const QPDF& qpdf) { return qpdf.anyWarnings(); }

bool hasPdfHeader(SourceFile& file)
{
    static const char header[] = "%PDF-";
    char start[1024];
    size_t length = 0;
    try {
        length = file.copyAt(0, start, sizeof start);
    } catch (const std::exception&) {
        return false;
    }
    for (size_t at = 0; at + sizeof header - 1 <= length; ++at)
        if (std::memcmp(start + at, header, sizeof header - 1) == 0)
            return true;
    return false;
}
