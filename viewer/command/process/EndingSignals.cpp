/*
 * Runs the registered actions, latest first, when SIGINT, SIGTERM or SIGHUP arrives, then passes
 * the signal to the handler found at the first registration, or to the default action.
 */
#include "viewer/command/process/EndingSignals.h"

#include <csignal>

namespace {

const int endingSignals[] = {SIGINT, SIGTERM, SIGHUP};
const int signalCount = sizeof endingSignals / sizeof endingSignals[0];

struct sigaction earlier[signalCount];

// A few slots are all the command needs; plain storage, read in a handler.
const int slotCount = 4;
void (*volatile actions[slotCount])();
volatile sig_atomic_t actionCount = 0;

void runActions(int signal)
{
    for (int at = actionCount - 1; at >= 0; --at)
        actions[at]();
    for (int i = 0; i < signalCount; ++i) {
        if (endingSignals[i] != signal)
            continue;
        const struct sigaction& before = earlier[i];
        if (before.sa_handler != SIG_DFL && before.sa_handler != SIG_IGN) {
            before.sa_handler(signal);
        } else if (before.sa_handler == SIG_DFL) {
            std::signal(signal, SIG_DFL);
            // The signal is blocked while its handler runs: this one stays pending and ends the
            // program on return.
            raise(signal);
        }
    }
}

void installOnce()
{
    struct sigaction action = {};
    action.sa_handler = runActions;
    sigemptyset(&action.sa_mask);
    // No second ending signal can then interrupt the actions.
    for (int signal : endingSignals)
        sigaddset(&action.sa_mask, signal);
    for (int i = 0; i < signalCount; ++i)
        sigaction(endingSignals[i], &action, &earlier[i]);
}

}  // namespace

void atEndingSignal(void (*action)())
{
    if (actionCount == slotCount)
        return;
    if (actionCount == 0)
        installOnce();
    // Stored before the count grows, so a signal in between never meets an empty slot.
    actions[actionCount] = action;
    actionCount = actionCount + 1;
}
