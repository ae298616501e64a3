// The dialog templates of DialogFixtures.rc, compiled by the build the way the
// plug-in's resources are, and a module record that carries them.
#pragma once

#include "Modules.h"

#include <vector>

StandInModule& fixtureModule();

// One template's bytes, copied into a buffer of exactly their size.
std::vector<unsigned char> fixtureTemplate(int templateId);
