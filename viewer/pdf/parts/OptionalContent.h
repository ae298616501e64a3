// Layers: the optional-content groups that the output's pages use, with the
// source's configurations (default state, order, locked and radio-button
// groups) restricted to them, so that a layer off in the source is off in
// the output.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

void carryOptionalContent(const SourceParts& parts);
