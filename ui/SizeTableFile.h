// The size-table file Plug_ins/Tobrinel.ini beside the viewer's program: where
// it is, and how its size lines become the named classes of the table.
#pragma once

#include "host/PathConvention.h"
#include "split/SizeClasses.h"
#include "ui/SizeTableLines.h"

#include <cstdint>

// The platform path of the size-table file as last built; empty until then.
extern char sizeTablePath[pathSize];

// What the last reading that opened the file could not keep.
extern SizeTableReading sizeTableReading;

// Rebuilds sizeTablePath and reads the file into sizeClassTable. False, with the
// table untouched, when the file cannot be opened or is no regular file.
int16_t readSizeTableFile();

// Writes the platform path of the size-table file into text (pathSize bytes).
// A path that would not fit leaves text empty, so that nothing opens.
void buildSizeTablePath(char* text);

// Turns a device-independent path text (pathSize bytes) into the platform's path
// in place; a result that would not fit empties it.
void diPathToPlatformPath(char* text);

// The size-table path beside the program that a command line names first,
// written into path (pathSize bytes). False, with path empty, when it does not fit.
bool sizeTablePathFromCommandLine(const char* commandLine, const PathConvention& paths, char* path);

// Opens the file at path and reads it into table. False, with the table and
// reading untouched, when it cannot be opened or is no regular file.
bool readSizeTable(const char* path, SizeClassTable& table, SizeTableReading& reading);
