/*
 * Converts an outline item's parsed dictionary into an OutlineEntry and the numbers of its first
 * child and next sibling. outlineEntryOf goes through the keys once, handing destinations to
 * readDestination and links to readLink; a false from either ends the reading, and the index then
 * has libqpdf read the item instead. What was filled in before a false stays filled in, so the
 * caller has to discard it. An array's parts lie in the dictionary's items, located by the value's
 * first and count.
 */
#include "viewer/pdf/outline/StoredOutlineItem.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isNumber(const PlainValue& value) { return value.kind == PlainValue::integer || value.kind == PlainValue::real; }

double numberOf(const PlainValue& value)
{
    // strtod needs a terminated string, hence the copy.
    return value.kind == PlainValue::integer ? static_cast<double>(value.number)
                                             : std::strtod(std::string(value.text).c_str(), nullptr);
}

// The array's items, or the value alone.
std::pair<const PlainValue*, size_t> itemsOf(const PlainDictionary& item, const PlainValue& value)
{
    if (value.kind != PlainValue::array)
        return {&value, 1};
    return {item.items.data() + value.first, value.count};
}

bool holdsReference(const PlainDictionary& item, const PlainValue& value)
{
    // Covers both a value that is itself a reference and an array with one among its parts, such
    // as /C [1 0 5 0 R].
    auto [items, count] = itemsOf(item, value);
    return std::any_of(items, items + count, [](const PlainValue& part) { return part.kind == PlainValue::reference; });
}

// A destination item's text as libqpdf writes its value; false for a name
// that libqpdf would write otherwise, or a value of another kind.
bool appendViewItem(const PlainValue& item, std::string& view)
{
    view += ' ';
    switch (item.kind) {
    case PlainValue::null:
        view += "null";
        return true;
    case PlainValue::boolean:
        view += item.number != 0 ? "true" : "false";
        return true;
    case PlainValue::integer:
        view += std::to_string(item.number);
        return true;
    case PlainValue::real:
        view += item.text;
        return true;
    case PlainValue::name:
        for (char c : item.text)
            if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
                return false;
        view += item.text;
        return true;
    default:
        return false;
    }
}

bool readDestination(const PlainDictionary& item, const PlainValue& dest, OutlineEntry& entry)
{
    if (dest.kind == PlainValue::null)
        return true;
    // The count is tested before the first part is looked at. [3 0 R /XYZ 0 792 null] gives page 3
    // 0 and a view of /XYZ 0 792 null with a space in front.
    if (dest.kind != PlainValue::array || dest.count == 0 || item.items[dest.first].kind != PlainValue::reference)
        return false;
    entry.page = item.items[dest.first].object;
    for (size_t i = dest.first + 1; i < dest.first + dest.count; ++i)
        if (!appendViewItem(item.items[i], entry.view))
            return false;
    return true;
}

bool readLink(const PlainValue& value, QPDFObjGen& link)
{
    // A null leaves the link as the caller set it; a direct dictionary is refused.
    if (value.kind == PlainValue::reference)
        link = value.object;
    return value.kind == PlainValue::reference || value.kind == PlainValue::null;
}

}  // namespace

using namespace std::string_view_literals;

bool outlineEntryOf(const PlainDictionary& item, OutlineEntry& entry, QPDFObjGen& first, QPDFObjGen& next)
{
    // A value of the wrong kind, such as a real number for /F, is passed over and leaves the
    // default, as when libqpdf reads the item. Keys not named here are ignored.
    for (const auto& [key, value] : item.entries) {
        if (key == "/Title"sv || key == "/C"sv || key == "/F"sv || key == "/Count"sv) {
            if (holdsReference(item, value))
                return false;
            // Read only after the value has proved to be an array of three.
            const PlainValue* colour = item.items.data() + value.first;
            if (key == "/Title"sv && value.kind == PlainValue::string) {
                entry.title = std::string(value.text);
            } else if (key == "/C"sv && value.kind == PlainValue::array && value.count == 3 &&
                       std::all_of(colour, colour + 3, isNumber)) {
                entry.coloured = true;
                for (int i = 0; i < 3; ++i)
                    entry.colour[i] = numberOf(colour[i]);
            } else if (key == "/F"sv && value.kind == PlainValue::integer) {
                entry.styled = true;
                entry.style = value.number;
            } else if (key == "/Count"sv && value.kind == PlainValue::integer) {
                entry.closed = value.number < 0;
            }
        } else if (key == "/Dest"sv) {
            if (!readDestination(item, value, entry))
                return false;
        } else if (key == "/A"sv) {
            // Refused whatever the action holds, even where a /Dest is present too.
            return false;
        } else if (key == "/First"sv || key == "/Next"sv) {
            if (!readLink(value, key == "/First"sv ? first : next))
                return false;
        }
    }
    return true;
}
