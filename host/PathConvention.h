// How paths are written on a platform. Both conventions are plain functions so
// that each can be tested everywhere; the platform file picks the live one.
#pragma once

struct PathConvention {
    bool (*isSeparator)(char c);
};

extern const PathConvention windowsPaths;
extern const PathConvention posixPaths;
extern const PathConvention& platformPaths;
