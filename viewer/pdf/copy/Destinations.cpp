/*
 * Works out where a link or outline item leads in its own document, and makes a holder lead to a
 * given page. Resolving goes from /Dest or a GoTo action, through the named destinations where
 * needed, to an explicit array and the page at its head. The Destination that results pairs that
 * page's object number with the array. Pointing puts the caller's page before the array's
 * remaining items, rebuilt by value unless the array can serve unchanged.
 */
#include "viewer/pdf/copy/Destinations.h"

#include "viewer/pdf/document/QpdfPages.h"

#include <exception>

namespace {

// Built at the first lookup and kept in doc.names, which is set only when both parts are ready:
// after an exception the next call starts again.
NamedDestinations& namesOf(QpdfDocument& doc)
{
    if (!doc.names) {
        auto names = std::make_unique<NamedDestinations>();
        QPDFObjectHandle root = doc.qpdf.getRoot();
        names->dests = root.getKey("/Dests");
        QPDFObjectHandle namesDict = root.getKey("/Names");
        if (namesDict.isDictionary() && namesDict.getKey("/Dests").isDictionary())
            names->tree = std::make_unique<QPDFNameTreeObjectHelper>(namesDict.getKey("/Dests"), doc.qpdf);
        doc.names = std::move(names);
    }
    return *doc.names;
}

// A name (in /Dests) or a string (in the name tree), looked up in both places.
QPDFObjectHandle lookUp(QpdfDocument& doc, QPDFObjectHandle name)
{
    NamedDestinations& names = namesOf(doc);
    // Both kinds become a key without a slash: the name /Ch1 and the string (Ch1) give "Ch1",
    // which gets its slash back for /Dests.
    std::string key = name.isName() ? name.getName().substr(1) : name.getUTF8Value();
    if (names.dests.isDictionary() && names.dests.hasKey("/" + key))
        return names.dests.getKey("/" + key);
    QPDFObjectHandle found = QPDFObjectHandle::newNull();
    if (names.tree) {
        // A broken name tree leaves the destination unresolved, as a reader would.
        try {
            names.tree->findObject(key, found);
        } catch (const std::exception&) {
            found = QPDFObjectHandle::newNull();
        }
    }
    return found;
}

bool isGoTo(QPDFObjectHandle action)
{
    return action.isDictionary() && action.getKey("/S").isNameAndEquals("/GoTo");
}

// How to show the page, copied by value so that it belongs to no document.
QPDFObjectHandle copyOfViewItem(QPDFObjectHandle item)
{
    if (item.isInteger())
        return QPDFObjectHandle::newInteger(item.getIntValue());
    if (item.isReal())
        return QPDFObjectHandle::newReal(item.getRealValue());
    if (item.isName())
        return QPDFObjectHandle::newName(item.getName());
    if (item.isBool())
        return QPDFObjectHandle::newBool(item.getBoolValue());
    // Anything else becomes null instead of being dropped, so the later items keep their
    // positions: /XYZ (a) 700 0 gives /XYZ null 700 0.
    return QPDFObjectHandle::newNull();
}

// The page, then how to show it as the view says.
QPDFObjectHandle explicitDestination(QPDFObjectHandle page, QPDFObjectHandle view)
{
    std::vector<QPDFObjectHandle> items{page};
    for (int i = 1; i < view.getArrayNItems(); ++i)
        items.push_back(copyOfViewItem(view.getArrayItem(i)));
    return QPDFObjectHandle::newArray(items);
}

bool isViewItem(QPDFObjectHandle item)
{
    return !item.isIndirect() && (item.isNumber() || item.isName() || item.isBool() || item.isNull());
}

// A view that explicitDestination would give again, for the page itself: it
// can serve as it is, without a copy.
bool leadsTo(QPDFObjectHandle view, QPDFObjectHandle page)
{
    if (view.isIndirect() || !view.isArray() || view.getArrayNItems() == 0)
        return false;
    QPDFObjectHandle target = view.getArrayItem(0);
    // Object numbers repeat between documents: 12 0 in both is the same page only when the owner
    // is the same too.
    if (!target.isIndirect() || target.getObjGen() != page.getObjGen() ||
        target.getOwningQPDF() != page.getOwningQPDF())
        return false;
    for (int i = 1; i < view.getArrayNItems(); ++i)
        if (!isViewItem(view.getArrayItem(i)))
            return false;
    return true;
}

}  // namespace

bool hasLocalDestination(QPDFObjectHandle holder)
{
    return holder.isDictionary() && (!holder.getKey("/Dest").isNull() || isGoTo(holder.getKey("/A")));
}

Destination destinationOf(QpdfDocument& doc, QPDFObjectHandle holder)
{
    QPDFObjectHandle dest = holder.getKey("/Dest");
    if (dest.isNull() && isGoTo(holder.getKey("/A")))
        dest = holder.getKey("/A").getKey("/D");
    // A name may stand for the array or for a dictionary with the array in /D, so this comes
    // before the dictionary step. It is followed once: a name that yields another name gives no
    // destination.
    if (dest.isName() || dest.isString())
        dest = lookUp(doc, dest);
    if (dest.isDictionary())
        dest = dest.getKey("/D");
    if (!dest.isArray() || dest.getArrayNItems() == 0)
        return {};
    QPDFObjectHandle page = dest.getArrayItem(0);
    // Some writers give a page number where a page object belongs.
    if (page.isInteger() && page.getIntValue() >= 0 &&
        static_cast<unsigned long long>(page.getIntValue()) < pageCount(doc))
        page = pageAt(doc, static_cast<ASInt32>(page.getIntValue()));
    if (!page.isDictionary() || !page.isIndirect())
        return {};
    return {page.getObjGen(), dest};
}

std::string viewText(const Destination& destination)
{
    std::string text;
    QPDFObjectHandle view = destination.view;
    if (view.isArray())
        for (int i = 1; i < view.getArrayNItems(); ++i)
            text += " " + copyOfViewItem(view.getArrayItem(i)).unparse();
    return text;
}

void pointAt(QPDFObjectHandle holder, QPDFObjectHandle page, const Destination& destination)
{
    if (page.isNull())
        holder.removeKey("/Dest");
    else
        holder.replaceKey("/Dest", leadsTo(destination.view, page) ? destination.view
                                                                  : explicitDestination(page, destination.view));
    // The GoTo action goes in both cases: with a null page it would still lead somewhere, and
    // otherwise /Dest takes its place. Other actions stay.
    if (isGoTo(holder.getKey("/A")))
        holder.removeKey("/A");
}
