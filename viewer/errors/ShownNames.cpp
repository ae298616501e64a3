#include "viewer/errors/ShownNames.h"

#include <algorithm>
#include <cstring>

namespace {

// The bytes of the UTF-8 sequence at `at` that a terminal shows as text
// (at least 1); 0 when the byte at `at` is a control character, the first
// of a C1 control (U+0080 to U+009F), or no part of a whole UTF-8 sequence.
size_t plainLength(const std::string& text, size_t at)
{
    auto byte = [&](size_t i) { return i < text.size() ? static_cast<unsigned char>(text[i]) : 0u; };
    unsigned lead = byte(at);
    if (lead < 0x20 || lead == 0x7F)
        return 0;
    if (lead < 0x80)
        return 1;
    size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                    : lead >= 0xE0 && lead <= 0xEF ? 3
                    : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                   : 0;
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    unsigned low = lead == 0xE0 ? 0xA0 : lead == 0xF0 ? 0x90 : 0x80;
    unsigned high = lead == 0xED ? 0x9F : lead == 0xF4 ? 0x8F : 0xBF;
    if (length == 0 || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    }
    // C1 controls: U+0080 to U+009F.
    return lead == 0xC2 && byte(at + 1) < 0xA0 ? 0 : length;
}

// A byte inside $'...': by its letter where bash has one, else in octal.
void appendEscaped(std::string& shown, unsigned char c)
{
    const char named[] = "\a\b\t\n\v\f\r";
    const char letters[] = "abtnvfr";
    const char* letter = c != 0 ? std::strchr(named, c) : nullptr;
    shown += '\\';
    if (letter != nullptr) {
        shown += letters[letter - named];
        return;
    }
    for (int shift : {6, 3, 0})
        shown += static_cast<char>('0' + ((c >> shift) & 7));
}

bool allPlain(const std::string& text)
{
    for (size_t at = 0; at < text.size();) {
        size_t length = plainLength(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

}  // namespace

std::string shownName(const std::string& name)
{
    if (allPlain(name))
        return name;
    std::string shown = "$'";
    for (size_t at = 0; at < name.size();) {
        size_t length = plainLength(name, at);
        if (length == 0) {
            appendEscaped(shown, static_cast<unsigned char>(name[at++]));
            continue;
        }
        if (name[at] == '\'' || name[at] == '\\')
            shown += '\\';
        shown.append(name, at, length);
        at += length;
    }
    return shown + "'";
}

std::string shownMessage(const std::string& text, const std::vector<std::string>& names)
{
    std::vector<std::string> escaped;
    for (const std::string& name : names) {
        if (!allPlain(name))
            escaped.push_back(name);
    }
    std::sort(escaped.begin(), escaped.end(),
              [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
    std::string shown;
    bool quoting = false;   // within a $'...' of bytes outside any name
    for (size_t at = 0; at < text.size();) {
        auto name = std::find_if(escaped.begin(), escaped.end(),
                                 [&](const std::string& n) { return text.compare(at, n.size(), n) == 0; });
        size_t length = name == escaped.end() ? plainLength(text, at) : 0;
        bool stray = name == escaped.end() && length == 0 && text[at] != '\n';
        if (quoting && !stray)
            shown += '\'';
        if (!quoting && stray)
            shown += "$'";
        quoting = stray;
        if (name != escaped.end()) {
            shown += shownName(*name);
            at += name->size();
        } else if (stray) {
            appendEscaped(shown, static_cast<unsigned char>(text[at++]));
        } else {
            length = std::max<size_t>(length, 1);
            shown.append(text, at, length);
            at += length;
        }
    }
    return quoting ? shown + "'" : shown;
}
