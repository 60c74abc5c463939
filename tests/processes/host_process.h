// The substitute host run as a separate process, as the users of one
// application run theirs: tests of these programs see only statuses,
// transcripts and the bytes of the files.
#pragma once
#include <sys/types.h>

#include <string>

namespace procs {

// vandu-host in --stdin mode in a folder: statements are sent one at a time
// and their results read back as the host prints them.
class HostProcess {
public:
    HostProcess(const std::string& host, const std::string& folder);
    // Ends the host: its input closed (it unloads the external and exits),
    // killed when it has not ended within a few seconds.
    ~HostProcess();
    HostProcess(const HostProcess&) = delete;
    HostProcess& operator=(const HostProcess&) = delete;

    // Sends a call and waits for its result line ("-> status N ..." or
    // "-> value V"), which it returns; "" when the host printed none within
    // timeoutMs or ended.
    std::string Call(const std::string& statement, int timeoutMs = 60000);
    // Sends a statement without waiting for anything.
    void Send(const std::string& statement);
    // Stops the host where it is (SIGSTOP), to be killed next.
    void Stop();
    // Kills the host at once (SIGKILL) and reaps it.
    void Kill();
    // Closes the host's input and waits for it to end: its exit status, or
    // -1 when it was killed or had to be.
    int Finish(int timeoutMs = 60000);

private:
    pid_t pid_ = -1;
    int in_ = -1;   // the host's standard input
    int out_ = -1;  // its standard output
    std::string pending_;  // output read past the last result line
};

// The status of a result line "-> status N ..."; -1 when it is none.
int StatusOf(const std::string& result);

// vandu-host run on a script file in a folder, its transcript written to a
// file; the pid, to be waited for with WaitScript.
pid_t StartScript(const std::string& host, const std::string& folder, const std::string& script,
                  const std::string& transcript);
// The host's exit status, or -1 when it did not end within timeoutMs (it is
// killed then) or did not exit normally.
int WaitScript(pid_t pid, int timeoutMs);

}  // namespace procs
