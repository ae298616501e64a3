// Page labels: each output page shows the label its page had in the source
// ("A-101", "iii"), not its number in the output.
#pragma once

#include "viewer/pdf/document/SourceParts.h"

void carryPageLabels(const SourceParts& parts);
