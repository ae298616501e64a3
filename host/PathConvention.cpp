#include "PathConvention.h"

namespace {

// Windows accepts either slash between folders.
bool isWindowsSeparator(char c) { return c == '\\' || c == '/'; }

bool isPosixSeparator(char c) { return c == '/'; }

}  // namespace

const PathConvention windowsPaths = {isWindowsSeparator};
const PathConvention posixPaths = {isPosixSeparator};
