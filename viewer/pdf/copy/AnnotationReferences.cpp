#include "viewer/pdf/copy/AnnotationReferences.h"

namespace {

// The keys that name another annotation; a widget's /Parent is its field.
std::vector<std::string> keysNamingAnnotations(QPDFObjectHandle annotation)
{
    if (annotation.getKey("/Subtype").isNameAndEquals("/Popup"))
        return {"/IRT", "/Popup", "/Parent"};
    return {"/IRT", "/Popup"};
}

}  // namespace

std::vector<QPDFObjectHandle> annotationsOf(QPDFObjectHandle page)
{
    QPDFObjectHandle annotations = page.getKey("/Annots");
    return annotations.isArray() ? annotations.getArrayAsVector() : std::vector<QPDFObjectHandle>();
}

void findReferencesLeaving(const std::vector<QPDFObjectHandle>& pages,
                           const std::function<void(QPDFObjectHandle annotation, const std::string& key)>& cut)
{
    ObjGenSet onPages;
    ObjGenSet listed;
    for (QPDFObjectHandle page : pages) {
        if (page.isIndirect())
            onPages.insert(page.getObjGen());
        for (QPDFObjectHandle annotation : annotationsOf(page))
            if (annotation.isIndirect())
                listed.insert(annotation.getObjGen());
    }
    auto comesAlong = [&](QPDFObjectHandle target) {
        if (!target.isIndirect())
            return !target.isDictionary() || !target.getKey("/P").isIndirect() ||
                   onPages.count(target.getKey("/P").getObjGen()) != 0;
        if (listed.count(target.getObjGen()) != 0)
            return true;
        QPDFObjectHandle page = target.getKey("/P");
        return target.isDictionary() && page.isIndirect() && onPages.count(page.getObjGen()) != 0;
    };
    for (QPDFObjectHandle page : pages)
        for (QPDFObjectHandle annotation : annotationsOf(page)) {
            if (!annotation.isDictionary())
                continue;
            for (const std::string& key : keysNamingAnnotations(annotation))
                if (annotation.hasKey(key) && !comesAlong(annotation.getKey(key)))
                    cut(annotation, key);
        }
}
