// What a PDF means, object numbers aside: every object reachable from its
// trailer's /Root and /Info, numbered in the order a walk from there first
// meets it, as text. Two files that give the same text hold the same pages
// and the same objects after resolving, whoever wrote them and however they
// numbered their objects.
#pragma once

#include <string>

// Throws when libqpdf cannot open the file.
std::string pdfMeaning(const std::string& path);
