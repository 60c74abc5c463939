// vandu-host: runs a script of host calls against the external and prints a
// transcript of each call. Usage: vandu-host [--dll PATH] [--interactive]
// SCRIPT | --stdin; --help describes it.
#include <cstring>
#include <exception>
#include <iostream>

#include "host.h"
#include "script.h"

namespace {

// The short form, written to stderr whenever the command line is rejected, just before the program
// exits with status 2.
constexpr const char kUsage[] =
    "usage: vandu-host [--dll PATH] [--interactive] SCRIPT | --stdin\n";

// The long form, written to stdout by --help or -h; that ends the run with status 0 before any
// library is loaded.
constexpr const char kHelp[] =
    "vandu-host: the substitute host of the Vandu external. It loads the external,\n"
    "runs SCRIPT, a file of host calls written the way the host's programmers write\n"
    "them (Vandu.LoadList(...), =VanduLineText(...)), and prints a transcript: each\n"
    "call with its status or value and error text, and what list areas did.\n"
    "\n"
    "usage: vandu-host [--dll PATH] [--interactive] SCRIPT | --stdin\n"
    "\n"
    "  SCRIPT         text in UTF-8 (a byte-order mark is allowed), one statement\n"
    "                 a line; its texts reach the external in Windows-1252, and a\n"
    "                 character that code page lacks is an error of its line\n"
    "  --stdin        instead of SCRIPT: run statements as they arrive on standard\n"
    "                 input, one a line, each before the next line is read, the\n"
    "                 transcript flushed after each (for a program that drives\n"
    "                 the host through a pipe)\n"
    "  --dll PATH     Windows build: the library to load (default: the file named\n"
    "                 by VANDU_DLL, else Vandu.dll beside the program); the native\n"
    "                 build links the external and ignores it\n"
    "  --interactive  Windows build: keep the script's windows open for a person\n"
    "                 to use, reporting each input, until the last one is closed\n"
    "  -h, --help     print this text\n"
    "\n"
    "Exit status: 0 when every line ran, 1 when a line failed (reported on stderr\n"
    "as \"line N: message\") or the script cannot be read, 2 for a bad command line\n"
    "or a library that cannot be loaded.\n"
    "\n"
    "The statements and the transcript are described in tools/host/README.md; the\n"
    "external's functions and list areas, with examples, in docs/manual.md.\n";

// Parses the arguments, creates the host, then runs either a whole script file or standard input
// line by line, and returns the process's exit status.
int Run(int argc, char** argv) {
    std::string dll;
    std::string scriptPath;
    bool interactive = false;
    bool fromStdin = false;
    for (int i = 1; i < argc; ++i) {
        // --dll takes the next argument as its path only when one follows; a trailing "--dll"
        // falls to the branch below that rejects anything beginning with '-'.
        if (std::strcmp(argv[i], "--dll") == 0 && i + 1 < argc) {
            dll = argv[++i];
        } else if (std::strcmp(argv[i], "--interactive") == 0) {
            interactive = true;
        } else if (std::strcmp(argv[i], "--stdin") == 0) {
            fromStdin = true;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::cout << kHelp;
            return 0;
        } else if (argv[i][0] == '-' || !scriptPath.empty()) {
            std::cerr << kUsage;
            return 2;
        } else {
            scriptPath = argv[i];
        }
    }
    // Exactly one of SCRIPT and --stdin is required. With both, empty() is false and !fromStdin is
    // false, so they are equal; with neither, both are true. Either case exits with 2.
    if (scriptPath.empty() == !fromStdin) {
        std::cerr << kUsage;
        return 2;
    }

    std::string text, error;
    // The file is read before the host is created, so an unreadable script exits with 1 without
    // loading the library.
    if (!fromStdin && !vhost::ReadWholeFile(scriptPath, &text, &error)) {
        std::cerr << "vandu-host: " << error << "\n";
        return 1;
    }
    // A host that cannot be created exits with 2, and error holds the reason.
    std::unique_ptr<vhost::Host> host = vhost::Host::Create(dll, vhost::Options(), &error);
    if (!host) {
        std::cerr << "vandu-host: " << error << "\n";
        return 2;
    }
    // Statements name functions, and the loaded host turns each name into its position; both uses
    // of the lambda end before host goes out of scope.
    const vhost::FunctionLookup lookup = [&host](const std::string& name) {
        return host->PositionOf(name);
    };
    // Standard input is parsed and run one line at a time; a file is parsed whole first, then run.
    if (fromStdin) return vhost::RunLines(*host, std::cin, lookup, std::cout, std::cerr, interactive);
    const vhost::Script script = vhost::ParseScript(text, lookup);
    return vhost::RunScript(*host, script, std::cout, std::cerr, interactive);
}

}  // namespace

int main(int argc, char** argv) {
    // Any exception that escapes the run is reported as "vandu-host: what" and exits with 2.
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::cerr << "vandu-host: " << e.what() << "\n";
        return 2;
    }
}
