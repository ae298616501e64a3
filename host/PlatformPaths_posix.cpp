#include "host/PathConvention.h"

#include <strings.h>

const PathConvention& platformPaths = posixPaths;

// Names here keep their case; this serves the Windows convention, in the C
// locale's letters.
bool sameNameIgnoringCase(const char* nameA, const char* nameB) { return strcasecmp(nameA, nameB) == 0; }
