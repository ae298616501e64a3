// The stand-in viewer starting as a viewer starts, whichever user interface
// then drives it: the handlers that leave no save half done, the last word
// when memory runs out, the host tables offered, the tool bar and menus as
// they come, and the plug-ins in Plug_ins beside the program loaded and
// initialised.
#pragma once

void startViewer();
