/*
 * Turns comparisons into printed verdict lines and a running count of the failed ones. Both
 * checkEqual overloads build a detail text and pass the verdict on to check, where the count
 * grows; failedChecks reads that count back.
 */
#include "tests/windows/host/Checks.h"

#include <cstdio>

namespace {

int failures;

}  // namespace

bool check(bool passed, const std::string& what, const std::string& detail)
{
    if (passed)
        std::printf("ok   %s\n", what.c_str());
    else
        std::printf("FAIL %s%s%s\n", what.c_str(), detail.empty() ? "" : ": ", detail.c_str());
    // Flushed line by line, so verdicts already given are not lost if the process ends through
    // _Exit, which need not flush stdio.
    std::fflush(stdout);
    if (!passed)
        ++failures;
    return passed;
}

bool checkEqual(const std::string& actual, const std::string& expected, const std::string& what)
{
    return check(actual == expected, what, "got \"" + visible(actual) + "\", expected \"" + visible(expected) + "\"");
}

bool checkEqual(long long actual, long long expected, const std::string& what)
{
    return check(actual == expected, what,
                 "got " + std::to_string(actual) + ", expected " + std::to_string(expected));
}

int failedChecks() { return failures; }

std::string visible(const std::string& text)
{
    std::string shown;
    for (char c : text) {
        if (c == '\r')
            shown += "\\r";
        else if (c == '\n')
            shown += "\\n";
        else
            shown += c;
    }
    return shown;
}
