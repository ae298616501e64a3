// The host's verdicts: one line per check, and the count of failures that
// decides the exit status.
#pragma once

#include <string>

// Prints "ok   what" or "FAIL what: detail" and counts failures.
bool check(bool passed, const std::string& what, const std::string& detail = std::string());

// Checks that two values are equal, printing both when they are not.
bool checkEqual(const std::string& actual, const std::string& expected, const std::string& what);
bool checkEqual(long long actual, long long expected, const std::string& what);

int failedChecks();

// Shows CR and LF as \r and \n so that differing line ends are visible.
std::string visible(const std::string& text);
