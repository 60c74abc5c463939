/*
 * Runs the host program as a child process for the tests. HostProcess forks it with stdin and
 * stdout on pipes, starts it in the given folder with "--stdin", writes statements as lines and
 * reads its output until a line that starts "-> status " or "-> value ". Output read past that
 * line stays in pending_ for the next Call. Finish closes the input, waits for the child until a
 * deadline and then kills it, and closes the output; Kill and the destructor both go through it,
 * and a second Finish finds nothing left to do. StartScript and WaitScript run a host on a script,
 * with its stdout going to a transcript file.
 */
#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace procs {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero so that poll returns at once after the deadline instead of waiting forever on a
// negative timeout.
int MillisecondsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

// Waits for pid until the deadline; kills it then. Its exit status, or -1.
int Reap(pid_t pid, Clock::time_point deadline) {
    int status = 0;
    for (;;) {
        // WNOHANG keeps the loop free to check the deadline, with a look every 2 ms.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) break;
        if (r < 0) return -1;
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A child ended by a signal, as after Kill, gives -1, the same as a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool IsResultLine(const std::string& line) {
    return line.rfind("-> status ", 0) == 0 || line.rfind("-> value ", 0) == 0;
}

}  // namespace

HostProcess::HostProcess(const std::string& host, const std::string& folder) {
    // A host that has ended must not end the test with it when a statement
    // is sent to it.
    ::signal(SIGPIPE, SIG_IGN);
    int toHost[2], fromHost[2];
    if (::pipe2(toHost, O_CLOEXEC) != 0) std::abort();
    if (::pipe2(fromHost, O_CLOEXEC) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ < 0) std::abort();
    if (pid_ == 0) {
        ::dup2(toHost[0], 0);
        ::dup2(fromHost[1], 1);
        // Exit codes 126 and 127 tell a folder that cannot be entered from a host that cannot be
        // started.
        if (::chdir(folder.c_str()) != 0) _exit(126);
        ::execl(host.c_str(), host.c_str(), "--stdin", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(toHost[0]);
    ::close(fromHost[1]);
    // The child's ends were closed above, so a read returns 0 once the host has ended.
    in_ = toHost[1];
    out_ = fromHost[0];
}

HostProcess::~HostProcess() { Finish(5000); }

void HostProcess::Send(const std::string& statement) {
    if (in_ < 0) return;
    const std::string line = statement + "\n";
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(in_, line.data() + done, line.size() - done);
        if (n <= 0) return;  // the host has gone: Call then finds no result
        done += static_cast<size_t>(n);
    }
}

std::string HostProcess::Call(const std::string& statement, int timeoutMs) {
    Send(statement);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        size_t start = 0, end;
        // Lines before the result line are dropped; a partial last line waits in pending_ for more
        // bytes.
        while ((end = pending_.find('\n', start)) != std::string::npos) {
            const std::string line = pending_.substr(start, end - start);
            start = end + 1;
            if (IsResultLine(line)) {
                pending_.erase(0, start);
                return line;
            }
        }
        pending_.erase(0, start);
        pollfd p{out_, POLLIN, 0};
        // An empty result on timeout, on closed output or after Finish gives -1 from StatusOf.
        if (out_ < 0 || ::poll(&p, 1, MillisecondsLeft(deadline)) <= 0) return "";
        char buf[4096];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return "";
        pending_.append(buf, static_cast<size_t>(n));
    }
}

void HostProcess::Stop() {
    // SIGSTOP freezes the host at this moment, so the Kill that follows finds the file as it was
    // then.
    if (pid_ > 0) ::kill(pid_, SIGSTOP);
}

void HostProcess::Kill() {
    if (pid_ > 0) ::kill(pid_, SIGKILL);
    Finish(60000);
}

int HostProcess::Finish(int timeoutMs) {
    // Closing stdin first lets a host that reads to end of input exit by itself.
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    int status = -1;
    if (pid_ > 0) status = Reap(pid_, Clock::now() + std::chrono::milliseconds(timeoutMs));
    pid_ = -1;
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    return status;
}

int StatusOf(const std::string& result) {
    if (result.rfind("-> status ", 0) != 0) return -1;
    // 10 is the length of "-> status ".
    return std::atoi(result.c_str() + 10);
}

pid_t StartScript(const std::string& host, const std::string& folder, const std::string& script,
                  const std::string& transcript) {
    const pid_t pid = ::fork();
    // The parent gets the child's pid, or -1 when fork fails; only the child goes on.
    if (pid != 0) return pid;
    const int fd = ::open(transcript.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, 1) < 0 || ::chdir(folder.c_str()) != 0) _exit(126);
    ::execl(host.c_str(), host.c_str(), script.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

int WaitScript(pid_t pid, int timeoutMs) {
    return Reap(pid, Clock::now() + std::chrono::milliseconds(timeoutMs));
}

}  // namespace procs
