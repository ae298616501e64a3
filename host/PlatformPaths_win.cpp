#include "PathConvention.h"

const PathConvention& platformPaths = windowsPaths;
