// What `tobrinel --version` prints.
#pragma once

// "tobrinel 1.02" and a line end, the version the build was made as.
void printProgramVersion();
