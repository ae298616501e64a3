#include "DialogFixtures.h"

#include "TemplateLookup.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

StandInModule& fixtureModule()
{
    static StandInModule module = [] {
        std::ifstream file(DIALOG_FIXTURES_RES, std::ios::binary);
        if (!file)
            throw std::runtime_error("missing " DIALOG_FIXTURES_RES);
        return StandInModule{nullptr, DIALOG_FIXTURES_RES,
                             {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()}};
    }();
    return module;
}

std::vector<unsigned char> fixtureTemplate(int templateId)
{
    size_t size = 0;
    const unsigned char* bytes = findDialogTemplate(&fixtureModule(), templateId, &size);
    if (bytes == nullptr)
        throw std::runtime_error("no such fixture template");
    return {bytes, bytes + size};
}
