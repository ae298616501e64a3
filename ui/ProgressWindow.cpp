#include "SplitHooks.h"

// The progress window comes with the dialogs; until then a run shows none.
int16_t progressOpen() { return 0; }

int16_t progressShowPage() { return 0; }

void progressClose() {}
