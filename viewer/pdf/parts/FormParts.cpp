#include "viewer/pdf/parts/FormParts.h"

#include "viewer/pdf/document/QpdfPages.h"

#include <unordered_set>

namespace {

using FieldSet = std::unordered_set<QPDFObjGen, ObjGenHash>;

// The widgets on the output's pages and every field above them, by their
// source objects.
FieldSet keptFields(const SourceParts& parts)
{
    FieldSet kept;
    for (ASInt32 index : parts.sourcePages) {
        QPDFObjectHandle annotations = annotationsAt(parts.source, index);
        if (!annotations.isArray())
            continue;
        for (QPDFObjectHandle annotation : annotations.aitems()) {
            if (!annotation.isDictionary() || !annotation.getKey("/Subtype").isNameAndEquals("/Widget"))
                continue;
            // A field met before has its parents in already; that also ends a /Parent loop.
            for (QPDFObjectHandle node = annotation; node.isDictionary() && node.isIndirect();
                 node = node.getKey("/Parent"))
                if (!kept.insert(node.getObjGen()).second)
                    break;
        }
    }
    return kept;
}

bool isKept(QPDFObjectHandle field, const FieldSet& kept)
{
    return field.isIndirect() && kept.count(field.getObjGen()) > 0;
}

QPDFObjectHandle keptCopies(QPDFObjectHandle list, const FieldSet& kept, const SourceParts& parts)
{
    std::vector<QPDFObjectHandle> copies;
    if (list.isArray())
        for (QPDFObjectHandle field : list.aitems())
            if (isKept(field, kept))
                copies.push_back(parts.copy(field));
    return QPDFObjectHandle::newArray(copies);
}

// Each kept field's copy lists only its kept kids.
void restrictKids(const FieldSet& kept, const SourceParts& parts)
{
    for (QPDFObjGen id : kept) {
        QPDFObjectHandle field = parts.source.qpdf.getObject(id);
        QPDFObjectHandle kids = field.getKey("/Kids");
        if (kids.isArray())
            parts.set(parts.copy(field), "/Kids", keptCopies(kids, kept, parts));
    }
}

}  // namespace

void carryForm(const SourceParts& parts)
{
    QPDFObjectHandle root = parts.catalog;
    QPDFObjectHandle form = parts.source.qpdf.getRoot().getKey("/AcroForm");
    FieldSet kept = form.isDictionary() ? keptFields(parts) : FieldSet();
    QPDFObjectHandle fields = keptCopies(form.isDictionary() ? form.getKey("/Fields") : form, kept, parts);
    if (fields.getArrayNItems() == 0) {
        root.removeKey("/AcroForm");
        return;
    }
    restrictKids(kept, parts);
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (const auto& [key, value] : form.getDictAsMap()) {
        // An XFA form describes the whole document's form, which is not this one.
        if (key == "/XFA")
            continue;
        copy.replaceKey(key, key == "/Fields" ? fields : key == "/CO" ? keptCopies(value, kept, parts) : parts.copy(value));
    }
    root.replaceKey("/AcroForm", parts.make(copy));
}
