#include "viewer/pdf/parts/OptionalContent.h"

#include "viewer/pdf/document/QpdfPages.h"

#include <unordered_set>

namespace {

using GroupSet = std::unordered_set<QPDFObjGen, ObjGenHash>;

bool isOtherPage(QPDFObjectHandle object, QPDFObjectHandle page)
{
    return object.isDictionaryOfType("/Page") && object.getObjGen() != page.getObjGen();
}

// The groups that anything on the page reaches, and what it inherits: its
// contents' resources, forms and annotations, not other pages nor the page
// tree. /P and /Parent
// lead to the page and to fields, which show nothing.
void collectGroups(QPDFObjectHandle page, const std::vector<QPDFObjectHandle>& inherited, GroupSet& groups,
                   GroupSet& visited)
{
    std::vector<QPDFObjectHandle> pending = inherited;
    pending.push_back(page);
    while (!pending.empty()) {
        QPDFObjectHandle object = pending.back();
        pending.pop_back();
        if (object.isIndirect() && !visited.insert(object.getObjGen()).second)
            continue;
        if (object.isDictionaryOfType("/OCG"))
            groups.insert(object.getObjGen());
        if (object.isArray()) {
            for (QPDFObjectHandle item : object.aitems())
                pending.push_back(item);
            continue;
        }
        QPDFObjectHandle dict = object.isStream() ? object.getDict() : object;
        if (!dict.isDictionary())
            continue;
        for (const auto& [key, value] : dict.getDictAsMap())
            if (key != "/Parent" && key != "/P" && !isOtherPage(value, page))
                pending.push_back(value);
    }
}

bool isUsed(QPDFObjectHandle group, const GroupSet& used)
{
    return group.isIndirect() && used.count(group.getObjGen()) > 0;
}

// A nested list with nothing left in it but its title.
bool isEmptied(QPDFObjectHandle list)
{
    int items = list.getArrayNItems();
    return items == 0 || (items == 1 && list.getArrayItem(0).isString());
}

// How deep the arrays within one array of a configuration nest. A layer
// tree is a few levels deep; deeper arrays, and an array met again (a loop,
// or one list in two places), are left out, so that the output's arrays,
// which the writers write by calling themselves, stay shallow and no larger
// than the source's.
const int deepestNesting = 64;
struct Nesting {
    int depth = 0;
    GroupSet met;
};

QPDFObjectHandle restrictedNesting(QPDFObjectHandle array, const GroupSet& used, const SourceParts& parts,
                                   Nesting& nesting);

// The array less the groups not used; nested arrays (an /Order's subtrees)
// likewise, and left out once emptied.
QPDFObjectHandle restrictedArray(QPDFObjectHandle array, const GroupSet& used, const SourceParts& parts)
{
    Nesting nesting;
    return restrictedNesting(array, used, parts, nesting);
}

QPDFObjectHandle restrictedNesting(QPDFObjectHandle array, const GroupSet& used, const SourceParts& parts,
                                   Nesting& nesting)
{
    std::vector<QPDFObjectHandle> kept;
    for (QPDFObjectHandle item : array.aitems()) {
        if (item.isArray()) {
            if (nesting.depth + 1 >= deepestNesting || (item.isIndirect() && !nesting.met.insert(item.getObjGen()).second))
                continue;
            ++nesting.depth;
            QPDFObjectHandle inner = restrictedNesting(item, used, parts, nesting);
            --nesting.depth;
            if (!isEmptied(inner))
                kept.push_back(inner);
        } else if (!item.isDictionaryOfType("/OCG") || isUsed(item, used)) {
            kept.push_back(parts.copy(item));
        }
    }
    return QPDFObjectHandle::newArray(kept);
}

// A configuration, or within one (`application`) a usage application,
// which holds no applications of its own.
QPDFObjectHandle restrictedConfiguration(QPDFObjectHandle config, const GroupSet& used, const SourceParts& parts,
                                         bool application = false)
{
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    for (auto& [key, value] : config.getDictAsMap()) {
        if (key == "/AS" && value.isArray() && !application) {
            // Usage applications: each names the groups it switches.
            std::vector<QPDFObjectHandle> applications;
            for (QPDFObjectHandle application : value.aitems()) {
                if (!application.isDictionary())
                    continue;
                QPDFObjectHandle kept = restrictedConfiguration(application, used, parts, true);
                if (kept.getKey("/OCGs").isArray() && kept.getKey("/OCGs").getArrayNItems() > 0)
                    applications.push_back(kept);
            }
            copy.replaceKey(key, QPDFObjectHandle::newArray(applications));
        } else if (key == "/RBGroups" && value.isArray()) {
            std::vector<QPDFObjectHandle> groups;
            for (QPDFObjectHandle group : value.aitems()) {
                QPDFObjectHandle kept = group.isArray() ? restrictedArray(group, used, parts) : group;
                if (kept.isArray() && kept.getArrayNItems() > 0)
                    groups.push_back(kept);
            }
            copy.replaceKey(key, QPDFObjectHandle::newArray(groups));
        } else if (value.isArray()) {
            copy.replaceKey(key, restrictedArray(value, used, parts));
        } else {
            copy.replaceKey(key, parts.copy(value));
        }
    }
    return copy;
}

}  // namespace

void carryOptionalContent(const SourceParts& parts)
{
    QPDFObjectHandle root = parts.catalog;
    QPDFObjectHandle properties = parts.source.qpdf.getRoot().getKey("/OCProperties");
    GroupSet used;
    if (properties.isDictionary()) {
        GroupSet visited;
        for (ASInt32 index : parts.sourcePages)
            collectGroups(pageAt(parts.source, index), inheritedValuesOf(parts.source, index), used, visited);
    }
    QPDFObjectHandle groups = properties.isDictionary() ? properties.getKey("/OCGs") : QPDFObjectHandle::newNull();
    QPDFObjectHandle keptGroups = groups.isArray() ? restrictedArray(groups, used, parts) : QPDFObjectHandle::newArray();
    if (keptGroups.getArrayNItems() == 0) {
        root.removeKey("/OCProperties");
        return;
    }
    QPDFObjectHandle copy = QPDFObjectHandle::newDictionary();
    copy.replaceKey("/OCGs", keptGroups);
    QPDFObjectHandle defaults = properties.getKey("/D");
    copy.replaceKey("/D", defaults.isDictionary() ? restrictedConfiguration(defaults, used, parts)
                                                  : QPDFObjectHandle::newDictionary());
    QPDFObjectHandle configs = properties.getKey("/Configs");
    if (configs.isArray()) {
        std::vector<QPDFObjectHandle> kept;
        for (QPDFObjectHandle config : configs.aitems())
            if (config.isDictionary())
                kept.push_back(restrictedConfiguration(config, used, parts));
        copy.replaceKey("/Configs", QPDFObjectHandle::newArray(kept));
    }
    root.replaceKey("/OCProperties", parts.make(copy));
}
