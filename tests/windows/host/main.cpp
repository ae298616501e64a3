// The Windows test host: a small viewer of its own that loads the plug-in
// library under Wine (or Windows), drives it through one split and checks
// what it did. Exit status 0 only when every check passed.
//
//   tobrinel_wine_host [--pictures FOLDER] PLUGIN.api

#include "tests/windows/host/Checks.h"
#include "tests/windows/host/NameFolding.h"
#include "tests/windows/host/SplitScenario.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    ScenarioOptions options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pictures") == 0 && i + 1 < argc)
            options.pictureFolder = argv[++i];
        else if (options.plugInPath.empty() && argv[i][0] != '-')
            options.plugInPath = argv[i];
        else {
            std::fprintf(stderr, "usage: %s [--pictures FOLDER] PLUGIN.api\n", argv[0]);
            return 2;
        }
    }
    if (options.plugInPath.empty()) {
        std::fprintf(stderr, "usage: %s [--pictures FOLDER] PLUGIN.api\n", argv[0]);
        return 2;
    }
    runSplitScenario(options);
    checkNameFolding();
    int failed = failedChecks();
    if (failed == 0)
        std::printf("all checks passed\n");
    else
        std::printf("%d check(s) failed\n", failed);
    return failed == 0 ? 0 : 1;
}
