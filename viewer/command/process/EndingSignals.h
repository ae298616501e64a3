// Work to do when SIGINT, SIGTERM or SIGHUP ends the program: put the
// terminal back, pass the signal on to worker processes. It runs before the
// handlers installed earlier, which remove temporary files and end the
// program as the signal would have.
#pragma once

// Adds an action, run in a signal handler: it may call only what is safe
// there. Later actions run first.
void atEndingSignal(void (*action)());
