// The second part of an output's /ID: its own, so that no two outputs share
// an identifier, and the same for the same split every time. The first part
// stays the source's: an encrypted output's key depends on it.
#pragma once

#include "viewer/pdf/document/QpdfDocument.h"

#include <string>

// A digest of the output's file name, and of each source's /ID with the
// pages taken from it; 16 bytes, as /ID parts are.
std::string outputIdentity(QpdfDocument& output, const std::string& path);

// The first part of the first source's /ID that has one; `otherwise` when
// none has.
std::string sourceFirstId(QpdfDocument& output, const std::string& otherwise);

// libqpdf has no way to set the second part: it writes the fixed one of its
// static /ID, in hex, which the save then overwrites in the written trailer.
// Same length, so no offset moves.
extern const char staticSecondIdHex[];
