/*
 * Turns the stored entries of one outline item into its title, colour, style, open state and
 * destination, and into the links to its first child and next sibling, without making a libqpdf
 * object. outlineEntryOf goes over the entries once, passing destinations to readDestination and
 * links to readLink. False means that the item holds something this reading does not take, and it
 * ends the pass at once. What was filled in by then stays in the outputs, so they count only after
 * true.
 */
#include "StoredOutlineItem.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool isNumber(const StoredValue& value)
{
    return value.kind == StoredValue::Integer || value.kind == StoredValue::Real;
}

double numberOf(const StoredValue& value)
{
    return value.kind == StoredValue::Integer ? static_cast<double>(value.integer) : std::strtod(value.text.c_str(), nullptr);
}

// Looks into arrays to any depth, as a reference may stand for a single component: [0 5 0 R 1]
// holds one.
bool holdsReference(const StoredValue& value)
{
    if (value.kind == StoredValue::Reference)
        return true;
    for (const StoredValue& item : value.items)
        if (holdsReference(item))
            return true;
    return false;
}

// A destination item's text as libqpdf writes its value; false for a name
// that libqpdf would write otherwise, or a value of another kind.
bool appendViewItem(const StoredValue& item, std::string& view)
{
    // The space goes before each item, so /XYZ null 700 after the page gives " /XYZ null 700". The
    // text is appended to what `view` holds, and the space stays even when the item is turned
    // down.
    view += ' ';
    switch (item.kind) {
    case StoredValue::Null:
        view += "null";
        return true;
    case StoredValue::Boolean:
        view += item.integer != 0 ? "true" : "false";
        return true;
    case StoredValue::Integer:
        view += std::to_string(item.integer);
        return true;
    case StoredValue::Real:
        view += item.text;
        return true;
    case StoredValue::Name:
        for (char c : item.text)
            if (static_cast<unsigned char>(c) < 33 || static_cast<unsigned char>(c) > 126)
                return false;
        view += item.text;
        return true;
    default:
        return false;
    }
}

bool readDestination(const StoredValue& dest, OutlineEntry& entry)
{
    if (dest.kind == StoredValue::Null)
        return true;
    // Only an explicit array led by a page reference is taken; a named destination or a page given
    // by its index is turned down. The test for an empty array must come before items[0] is read.
    if (dest.kind != StoredValue::Array || dest.items.empty() || dest.items[0].kind != StoredValue::Reference)
        return false;
    entry.page = dest.items[0].target;
    for (size_t i = 1; i < dest.items.size(); ++i)
        if (!appendViewItem(dest.items[i], entry.view))
            return false;
    return true;
}

bool readLink(const StoredValue& value, QPDFObjGen& link)
{
    // A null counts as no link and leaves `link` as the caller set it, so the caller must start it
    // at a value that means none.
    if (value.kind == StoredValue::Reference)
        link = value.target;
    return value.kind == StoredValue::Reference || value.kind == StoredValue::Null;
}

}  // namespace

using namespace std::string_view_literals;

bool outlineEntryOf(const StoredEntries& entries, OutlineEntry& entry, QPDFObjGen& first, QPDFObjGen& next)
{
    for (const auto& item : entries) {
        std::string_view key = item.first;
        const StoredValue& value = item.second;
        if (key == "/Title"sv || key == "/C"sv || key == "/F"sv || key == "/Count"sv) {
            // A reference would have to be resolved to know the value, which cannot be done from
            // the entries alone. A direct value of an unexpected kind is merely passed over, and
            // the entry keeps what it had.
            if (holdsReference(value))
                return false;
            if (key == "/Title"sv && value.kind == StoredValue::String) {
                entry.title = value.text;
            } else if (key == "/C"sv && value.kind == StoredValue::Array && value.items.size() == 3 &&
                       isNumber(value.items[0]) && isNumber(value.items[1]) && isNumber(value.items[2])) {
                entry.coloured = true;
                for (int i = 0; i < 3; ++i)
                    entry.colour[i] = numberOf(value.items[static_cast<size_t>(i)]);
            } else if (key == "/F"sv && value.kind == StoredValue::Integer) {
                entry.styled = true;
                entry.style = value.integer;
            } else if (key == "/Count"sv && value.kind == StoredValue::Integer) {
                // The sign alone is used: -3 is a closed item, while 3 and 0 leave it open.
                entry.closed = value.integer < 0;
            }
        } else if (key == "/Dest"sv) {
            if (!readDestination(value, entry))
                return false;
        } else if (key == "/A"sv) {
            if (value.kind != StoredValue::Null)
                return false;
        } else if (key == "/First"sv || key == "/Next"sv) {
            if (!readLink(value, key == "/First"sv ? first : next))
                return false;
        }
    }
    return true;
}
