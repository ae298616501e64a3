// libqpdf's warnings are for the viewer to weigh, never to reach the user in
// the library's own words.
#pragma once

// Sends every warning of every document, made now or later, nowhere; each
// document still keeps its own list of them.
void keepLibraryWarningsQuiet();
