// Loaded into a program (LD_PRELOAD) by bench/window.sh: one thread that does
// nothing. A program with a second thread counts every shared pointer's
// references with atomic instructions, as a window's program (whose toolkit
// starts threads of its own) always does; the command alone does not.
#include <thread>

namespace {

struct IdleThread {
    IdleThread()
    {
        std::thread([] {
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        }).detach();
    }
};

IdleThread idleThread;

}  // namespace
