// The size label of every page of the active document, read from the census
// that the plug-in's "Count page sizes..." item shows: the labels a split
// would give, from the same size table.
#pragma once

#include <string>
#include <vector>

// Per page, from the first; empty when the plug-in gave no census (it is
// missing, or refused the document: its note then went to the user).
std::vector<std::string> censusPageLabels();
