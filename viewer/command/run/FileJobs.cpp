#include "viewer/command/run/FileJobs.h"

#include "viewer/command/options/CommandArguments.h"
#include "viewer/command/options/PasswordSources.h"
#include "viewer/command/process/EndingSignals.h"
#include "viewer/errors/ShownNames.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// The workers running, for a signal that ends the command to end them too:
// plain storage, read in a signal handler.
const int mostWorkers = mostJobs;
volatile pid_t workerPids[mostWorkers];

void endWorkers()
{
    for (int at = 0; at < mostWorkers; ++at) {
        if (workerPids[at] > 0)
            kill(workerPids[at], SIGTERM);
    }
}

struct Job {
    std::string file;
    pid_t pid = -1;
    int output = -1;   // the read end of the worker's stderr
    std::string held;  // its lines not passed on yet
    bool done = false;
    bool split = false;
};

void writeAll(const std::string& text)
{
    std::fflush(stderr);
    size_t at = 0;
    while (at < text.size()) {
        ssize_t written = write(STDERR_FILENO, text.data() + at, text.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        at += static_cast<size_t>(written);
    }
}

// The signal a worker gets when the command dies: SIGTERM, whose handler
// removes the temporary files of the saves in progress, unless the command
// was started with it ignored; SIGKILL then, which nothing ignores.
int parentDeathSignal()
{
    struct sigaction terminate;
    return sigaction(SIGTERM, nullptr, &terminate) == 0 && terminate.sa_handler == SIG_IGN ? SIGKILL : SIGTERM;
}

// A worker whose command was killed would go on and put its outputs in
// place with no one left to tell of them: it ends too.
void endWithParent(pid_t parent)
{
    prctl(PR_SET_PDEATHSIG, parentDeathSignal());
    // The parent may have died before the request was made.
    if (getppid() != parent)
        raise(parentDeathSignal());
}

[[noreturn]] void work(Job& job, std::vector<Job>& jobs, const std::function<bool(const std::string&)>& splitOne,
                       int pipeEnd, pid_t parent)
{
    for (int at = 0; at < mostWorkers; ++at)
        workerPids[at] = 0;
    endWithParent(parent);
    for (Job& other : jobs) {
        if (other.output >= 0)
            close(other.output);
    }
    dup2(pipeEnd, STDERR_FILENO);
    close(pipeEnd);
    bool split = splitOne(job.file);
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(split ? 0 : 1);
}

bool start(size_t index, std::vector<Job>& jobs, const std::function<bool(const std::string&)>& splitOne)
{
    Job& job = jobs[index];
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0)
        return false;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return false;
    }
    if (pid == 0) {
        close(ends[0]);
        work(job, jobs, splitOne, ends[1], parent);
    }
    close(ends[1]);
    job.pid = pid;
    job.output = ends[0];
    workerPids[index % mostWorkers] = pid;
    return true;
}

// Takes what the worker wrote so far; false at the end of it.
bool drain(Job& job)
{
    char buffer[4096];
    for (;;) {
        ssize_t got = read(job.output, buffer, sizeof buffer);
        if (got > 0) {
            job.held.append(buffer, static_cast<size_t>(got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        return got < 0 && errno == EAGAIN;
    }
}

std::string endedNote(const Job& job, int status)
{
    if (WIFSIGNALED(status))
        return shownName(job.file) + ": the process that split it ended on signal " +
               std::to_string(WTERMSIG(status)) + " (" +
               strsignal(WTERMSIG(status)) + ")\n";
    return "";
}

// Reaps a worker that ended: the rest of its output is taken, and a worker
// that a signal ended gets a line naming its file.
bool reap(std::vector<Job>& jobs, pid_t pid, int status)
{
    for (size_t index = 0; index < jobs.size(); ++index) {
        Job& job = jobs[index];
        if (job.pid != pid || job.done)
            continue;
        workerPids[index % mostWorkers] = 0;
        fcntl(job.output, F_SETFL, O_NONBLOCK);
        // A program the worker started (an opener of the report) may hold the
        // pipe: only what is there now belongs to the file.
        drain(job);
        close(job.output);
        job.output = -1;
        job.held += endedNote(job, status);
        job.split = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        job.done = true;
        return true;
    }
    return false;
}

void readOutputs(std::vector<Job>& jobs)
{
    std::vector<pollfd> watched;
    for (const Job& job : jobs) {
        if (job.output >= 0)
            watched.push_back({job.output, POLLIN, 0});
    }
    // Woken by output, or now and then to reap a worker whose pipe a
    // program it started still holds.
    if (poll(watched.data(), watched.size(), 100) <= 0)
        return;
    for (const pollfd& ready : watched) {
        if (ready.revents == 0)
            continue;
        for (Job& job : jobs) {
            if (job.output == ready.fd) {
                fcntl(job.output, F_SETFL, O_NONBLOCK);
                drain(job);
            }
        }
    }
}

// Whether a worker holds the turn to ask at the terminal: its prompt is on
// the line then, and must not be drawn over.
bool someoneAsks(int turnReadEnd)
{
    int waiting = 0;
    return turnReadEnd >= 0 && ioctl(turnReadEnd, FIONREAD, &waiting) == 0 && waiting == 0;
}

// Draws the line when what it says changed; `shown` is what it said last.
void showFilesDone(ProgressLine& line, const std::vector<Job>& jobs, int running, std::string& shown)
{
    auto done = std::count_if(jobs.begin(), jobs.end(), [](const Job& job) { return job.done; });
    std::string text = std::to_string(done) + " of " + std::to_string(jobs.size()) + " files done, " +
                       std::to_string(running) + " being split";
    if (text == shown)
        return;
    line.show(static_cast<double>(done) / static_cast<double>(jobs.size()), text);
    shown = text;
}

}  // namespace

int usableCores()
{
    cpu_set_t cores;
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
    return std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
}

bool runFileJobs(const std::vector<std::string>& files, int jobs,
                 const std::function<bool(const std::string& file)>& splitOne, ProgressLine* line)
{
    static bool signalsPassed = false;
    if (!signalsPassed) {
        atEndingSignal(endWorkers);
        signalsPassed = true;
    }
    int turns[2] = {-1, -1};
    char token = 't';
    if (pipe2(turns, O_CLOEXEC) == 0 && write(turns[1], &token, 1) == 1)
        shareAskingTurns(turns[0], turns[1]);
    std::vector<Job> all(files.size());
    for (size_t index = 0; index < files.size(); ++index)
        all[index].file = files[index];
    size_t started = 0;
    size_t shown = 0;   // the files whose lines were all passed on
    int running = 0;
    std::string lineText;   // what the line says
    while (shown < all.size()) {
        while (running < jobs && started < all.size()) {
            if (start(started, all, splitOne)) {
                ++running;
            } else {
                all[started].held = shownName(all[started].file) + ": no process could be started to split it: " +
                                    std::strerror(errno) + "\n";
                all[started].done = true;
            }
            ++started;
        }
        if (line != nullptr && !someoneAsks(turns[0]))
            showFilesDone(*line, all, running, lineText);
        readOutputs(all);
        int status;
        pid_t ended;
        while ((ended = waitpid(-1, &status, WNOHANG)) > 0) {
            if (reap(all, ended, status))
                --running;
        }
        bool asking = someoneAsks(turns[0]);
        for (; shown < all.size() && !asking; ++shown) {
            if (line != nullptr && !all[shown].held.empty()) {
                line->clear();
                lineText.clear();
            }
            writeAll(all[shown].held);
            all[shown].held.clear();
            if (!all[shown].done)
                break;
        }
    }
    if (line != nullptr)
        line->clear();
    shareAskingTurns(-1, -1);
    for (int end : turns) {
        if (end >= 0)
            close(end);
    }
    return std::all_of(all.begin(), all.end(), [](const Job& job) { return job.split; });
}
