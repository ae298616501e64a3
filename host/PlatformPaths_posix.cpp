#include "PathConvention.h"

const PathConvention& platformPaths = posixPaths;
