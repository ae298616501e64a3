#include "viewer/tables/PathSubstitutes.h"

#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> substitutes;

}  // namespace

void substitutePath(const std::string& asked, const std::string& given)
{
    substitutes.emplace_back(asked, given);
}

// Called by the plug-in through the file-system table: no allocation, nothing thrown.
const char* substitutedPath(const char* text)
{
    for (const auto& [asked, given] : substitutes) {
        if (asked == text)
            return given.c_str();
    }
    return text;
}
