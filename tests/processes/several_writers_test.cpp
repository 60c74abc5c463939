// Several hosts editing one list file at once, each on lines of its own, as
// the users of one application do. Afterwards the file must hold exactly the
// effect of every command that gave 0, in whole lines of one width and in
// order on the sort column, and no command may have been refused: a busy file
// is waited out.
//
// The folder comes from VANDU_VOLUME: one of the machine's own file system,
// of an ext4 volume that keeps 1-second times, or of a FUSE volume that keeps
// 2-second times (tests/volumes/volume.sh mounts them). The host program
// comes from VANDU_HOST.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host_process.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

// A line: "P2N0007 " RSN, a key of 12 capitals at the sort column (8 random
// ones, then the owner and serial, so that no two lines share a sort text and
// the order is fully determined), the owner's tag, and at columns 37 to 40 a
// version number: the keys alone decide the order, so that a new version
// alone leaves the line in place.
constexpr int kWidth = 40;
constexpr int kLineSize = kWidth + 2;  // CR LF
constexpr int kSortCol = 9;
constexpr int kKeyLen = 12;
constexpr int kRsnLen = 7;

struct Line {
    std::string rsn;
    std::string key;
    int owner = 0;  // 0: a line that no writer touches
    int version = 0;

    std::string Text() const {
        char text[kWidth + 1];
        char tag[16];
        std::snprintf(tag, sizeof tag, "writer %d", owner);
        std::snprintf(text, sizeof text, "%-7s %-12s %-15s%04d", rsn.c_str(), key.c_str(), tag, version);
        return text;
    }
};

std::string Rsn(int owner, int serial) {
    char rsn[kRsnLen + 1];
    std::snprintf(rsn, sizeof rsn, "P%dN%04d", owner, serial);
    return rsn;
}

// The head of a key: 8 random capitals.
std::string RandomHead(std::mt19937& rng) {
    std::string head;
    for (int i = 0; i < 8; ++i) head += static_cast<char>('A' + rng() % 26);
    return head;
}

// A random head, the owner's letter and the serial in three letters.
std::string Key(std::mt19937& rng, int owner, int serial) {
    std::string key = RandomHead(rng);
    key += static_cast<char>('A' + owner);
    for (int d = 26 * 26; d >= 1; d /= 26) key += static_cast<char>('A' + serial / d % 26);
    return key;
}

struct Command {
    enum Kind { kAdd, kEditInPlace, kEditMoving, kRemove } kind;
    Line line;  // the line it adds or edits to, or removes

    std::string Statement() const {
        static const char* const names[] = {"AddLine", "EditLine", "EditLine", "RemoveLine"};
        return std::string("Vandu.") + names[kind] + "('shared','" +
               (kind == kRemove ? line.rsn : line.Text()) + "')";
    }
};

const char kLoad[] = "Vandu.LoadList('shared','list.txt',9,1)";

// The file's bytes for a set of lines: in order of their keys.
std::string FileOf(const std::map<std::string, Line>& byRsn) {
    std::map<std::string, std::string> byKey;
    for (const auto& l : byRsn) byKey[l.second.key] = l.second.Text();
    std::string bytes;
    for (const auto& l : byKey) bytes += l.second + "\r\n";
    return bytes;
}

// One writer's random mix: each command one that must succeed, given the
// ones before it (edits and removals of lines it holds).
std::vector<Command> RandomMix(std::mt19937& rng, int owner, std::map<std::string, Line> held,
                               int count, int* serial) {
    std::vector<Command> commands;
    for (int i = 0; i < count; ++i) {
        const int roll = static_cast<int>(rng() % 100);
        Command c;
        if (held.empty() || roll < 30) {
            c.kind = Command::kAdd;
            c.line = Line{Rsn(owner, *serial), Key(rng, owner, *serial), owner, 0};
            ++*serial;
        } else {
            auto it = held.begin();
            std::advance(it, static_cast<long>(rng() % held.size()));
            c.line = it->second;
            if (roll < 80) {
                c.kind = roll < 55 ? Command::kEditInPlace : Command::kEditMoving;
                ++c.line.version;
                // A new head, the same owner and serial: still unique.
                if (c.kind == Command::kEditMoving) c.line.key = RandomHead(rng) + c.line.key.substr(8);
            } else {
                c.kind = Command::kRemove;
            }
        }
        if (c.kind == Command::kRemove)
            held.erase(c.line.rsn);
        else
            held[c.line.rsn] = c.line;
        commands.push_back(c);
    }
    return commands;
}

// The statuses of a transcript's calls, in order.
std::vector<int> Statuses(const std::string& transcript) {
    std::vector<int> statuses;
    std::istringstream in(transcript);
    std::string line;
    while (std::getline(in, line)) {
        const int s = procs::StatusOf(line);
        if (s >= 0) statuses.push_back(s);
    }
    return statuses;
}

// What the file holds, line by line, and what is wrong with its shape.
struct FileLines {
    std::vector<std::string> texts;
    std::vector<std::string> faults;
};

FileLines Divide(const std::string& bytes) {
    FileLines f;
    if (bytes.size() % kLineSize != 0)
        f.faults.push_back("the file's " + std::to_string(bytes.size()) + " bytes are not whole lines of " +
                           std::to_string(kLineSize));
    for (size_t at = 0; at + kLineSize <= bytes.size(); at += kLineSize) {
        const std::string text = bytes.substr(at, kWidth);
        const size_t line = at / kLineSize + 1;
        if (bytes.compare(at + kWidth, 2, "\r\n") != 0 ||
            text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos)
            f.faults.push_back("line " + std::to_string(line) + " is cut apart: \"" + text + "\"");
        else if (!f.texts.empty() &&
                 f.texts.back().compare(kSortCol - 1, kKeyLen, text, kSortCol - 1, kKeyLen) >= 0)
            f.faults.push_back("line " + std::to_string(line) + " is out of order");
        f.texts.push_back(text);
    }
    return f;
}

// The differences between the lines expected and the file's, by kind.
struct Losses {
    int editsLost = 0;     // a line with another version than its last edit
    int linesMissing = 0;  // a line added or kept is not in the file
    int linesBack = 0;     // a removed line is in the file
    int linesTwice = 0;
    std::vector<std::string> examples;

    int Total() const { return editsLost + linesMissing + linesBack + linesTwice; }
    void Note(const std::string& what) {
        if (examples.size() < 8) examples.push_back(what);
    }
};

Losses Compare(const std::map<std::string, Line>& expected, const std::vector<std::string>& texts) {
    Losses losses;
    std::map<std::string, std::string> found;
    for (const std::string& t : texts) {
        const std::string rsn = t.substr(0, kRsnLen);
        if (!found.emplace(rsn, t).second) {
            ++losses.linesTwice;
            losses.Note("twice: \"" + t + "\"");
        }
    }
    for (const auto& e : expected) {
        const auto it = found.find(e.first);
        const std::string want = e.second.Text();
        if (it == found.end()) {
            ++losses.linesMissing;
            losses.Note("missing: \"" + want + "\"");
        } else if (it->second != want) {
            ++losses.editsLost;
            losses.Note("expected \"" + want + "\", found \"" + it->second + "\"");
        }
    }
    for (const auto& f : found) {
        if (!expected.count(f.first)) {
            ++losses.linesBack;
            losses.Note("removed, yet found: \"" + f.second + "\"");
        }
    }
    return losses;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

class SeveralWriters : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = Env("VANDU_HOST");
        const std::string volume = Env("VANDU_VOLUME");
        ASSERT_FALSE(host_.empty() || volume.empty()) << "VANDU_HOST and VANDU_VOLUME name the host and the folder";
        ASSERT_TRUE(fs::is_directory(volume)) << volume << " is not a folder (is the volume mounted?)";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = (fs::path(volume) / info->name()).string();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        ASSERT_TRUE(fs::create_directories(dir_, ec)) << dir_ << ": " << ec.message();
        list_ = (fs::path(dir_) / "list.txt").string();
    }

    void TearDown() override {
        // A failing run leaves its files to look at.
        if (!HasFailure()) fs::remove_all(dir_);
    }

    std::string host_, dir_, list_;
};

// kWriters hosts, each running kCommands random AddLine, EditLine (in place
// or moving its line) and RemoveLine on its own lines, a pause of 0 to 5 ms
// between them, on a list that also holds 2,000 lines no writer touches (so
// that each write-back holds the file long enough for the writers to meet).
// Sized so that a command waits for the file far less than 2 seconds even
// where i386 programs run under emulation.
TEST_F(SeveralWriters, RandomMixLosesNothingAndIsNeverRefused) {
    constexpr int kWriters = 4, kCommands = 100, kOwnLines = 8, kOthersLines = 2000;
    const unsigned seed = Env("VANDU_SEED").empty() ? std::random_device{}()
                                                    : static_cast<unsigned>(std::stoul(Env("VANDU_SEED")));
    std::cout << "seed " << seed << " (VANDU_SEED repeats it)\n";
    std::mt19937 rng(seed);

    std::map<std::string, Line> initial;
    std::vector<std::map<std::string, Line>> held(kWriters + 1);
    std::vector<int> serials(kWriters + 1, 0);
    for (int owner = 0; owner <= kWriters; ++owner) {
        for (int i = 0; i < (owner == 0 ? kOthersLines : kOwnLines); ++i, ++serials[owner]) {
            const Line l{Rsn(owner, serials[owner]), Key(rng, owner, serials[owner]), owner, 0};
            initial[l.rsn] = held[owner][l.rsn] = l;
        }
    }
    testfiles::WriteBytes(list_, FileOf(initial));

    std::vector<std::vector<Command>> mixes(kWriters + 1);
    std::vector<pid_t> pids(kWriters + 1);
    for (int w = 1; w <= kWriters; ++w) {
        mixes[w] = RandomMix(rng, w, held[w], kCommands, &serials[w]);
        std::string script = std::string(kLoad) + "\n";
        for (const Command& c : mixes[w]) {
            const int pause = static_cast<int>(rng() % 6);
            if (pause) script += "Pause " + std::to_string(pause) + "\n";
            script += c.Statement() + "\n";
        }
        const std::string name = "writer" + std::to_string(w);
        testfiles::WriteBytes(dir_ + "/" + name + ".vsc", script);
    }
    const auto start = std::chrono::steady_clock::now();
    for (int w = 1; w <= kWriters; ++w) {
        const std::string name = "writer" + std::to_string(w);
        pids[w] = procs::StartScript(host_, dir_, name + ".vsc", dir_ + "/" + name + ".out");
    }
    for (int w = 1; w <= kWriters; ++w)
        EXPECT_EQ(procs::WaitScript(pids[w], 300000), 0) << "writer " << w << " did not run to its end";
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // What the file must hold: every line no writer touches, and each
    // writer's lines after the commands that gave 0, applied in its order.
    std::map<std::string, Line> expected = held[0];
    std::map<int, int> refused;  // status -> count
    int succeeded = 0, anomalies = 0;
    for (int w = 1; w <= kWriters; ++w) {
        const std::string transcript = testfiles::ReadBytes(dir_ + "/writer" + std::to_string(w) + ".out");
        const std::vector<int> statuses = Statuses(transcript);
        ASSERT_EQ(statuses.size(), mixes[w].size() + 1) << "writer " << w << "'s transcript:\n" << transcript;
        if (statuses[0] != 0) ++refused[statuses[0]];  // its LoadList
        std::map<std::string, Line> lines = held[w];
        for (size_t i = 0; i < mixes[w].size(); ++i) {
            const Command& c = mixes[w][i];
            if (statuses[i + 1] != 0) {
                ++refused[statuses[i + 1]];
                continue;
            }
            ++succeeded;
            // A command can succeed only on the lines the ones before it left.
            if ((c.kind == Command::kAdd) == (lines.count(c.line.rsn) != 0)) ++anomalies;
            if (c.kind == Command::kRemove)
                lines.erase(c.line.rsn);
            else
                lines[c.line.rsn] = c.line;
        }
        expected.insert(lines.begin(), lines.end());
    }

    const FileLines file = Divide(testfiles::ReadBytes(list_));
    const Losses losses = Compare(expected, file.texts);
    int refusedCount = 0;
    std::string refusedText;
    for (const auto& r : refused) {
        refusedCount += r.second;
        refusedText += " status " + std::to_string(r.first) + ": " + std::to_string(r.second) + ";";
    }
    std::ostringstream summary;
    summary << kWriters << " writers x " << kCommands << " commands in " << seconds << " s: " << succeeded
            << " gave 0, " << refusedCount << " calls refused, LoadList included (" << refusedText
            << " ); the file lacks "
            << losses.editsLost << " edits and " << losses.linesMissing << " lines, holds "
            << losses.linesBack << " removed lines and " << losses.linesTwice << " lines twice, "
            << file.faults.size() << " faults of shape; " << anomalies
            << " commands gave 0 on a line that an earlier failure left absent or present";
    std::cout << summary.str() << "\n";

    // The figures are in the summary printed above.
    EXPECT_EQ(refusedCount, 0) << "calls refused";
    EXPECT_EQ(losses.Total(), 0) << "effects of commands that gave 0 are not in the file (examples follow)";
    for (const std::string& e : losses.examples) ADD_FAILURE() << e;
    for (size_t i = 0; i < file.faults.size() && i < 8; ++i) ADD_FAILURE() << file.faults[i];
    EXPECT_EQ(anomalies, 0) << "commands gave 0 on lines that an earlier failure left absent or present";
}

// Process B writes back an edit; within the same tick of the volume's clock
// (both kinds of coarse volume keep the same time for the whole even second),
// process A loads the list and writes an edit of its own; then B's next
// command. B's copy lacks A's edit while the file's time and size are those B
// recorded: B must not write that copy back over A's edit.
TEST_F(SeveralWriters, AWriteBetweenAnotherWriteBackAndItsNextCommandStays) {
    std::mt19937 rng(21);
    std::map<std::string, Line> lines;
    for (int owner = 0; owner <= 2; ++owner)
        for (int serial = 0; serial < 4; ++serial) {
            const Line l{Rsn(owner, serial), Key(rng, owner, serial), owner, 0};
            lines[l.rsn] = l;
        }
    Line a = lines[Rsn(1, 1)], b = lines[Rsn(2, 1)];

    using WallClock = std::chrono::system_clock;
    constexpr int kAttempts = 4;
    for (int attempt = 1;; ++attempt) {
        testfiles::WriteBytes(list_, FileOf(lines));
        procs::HostProcess hostA(host_, dir_), hostB(host_, dir_);
        ASSERT_EQ(procs::StatusOf(hostB.Call(kLoad)), 0);

        // Start just after an even second, so that all of it falls in one
        // second: one tick of either volume. The file times come from the
        // kernel's coarse clock, up to a few milliseconds behind this one.
        const auto now = WallClock::now();
        const auto second = std::chrono::floor<std::chrono::seconds>(now);
        const auto tick = second + std::chrono::seconds(2 - second.time_since_epoch().count() % 2);
        std::this_thread::sleep_until(tick + std::chrono::milliseconds(50));

        ++b.version;
        ASSERT_EQ(procs::StatusOf(hostB.Call(Command{Command::kEditInPlace, b}.Statement())), 0);
        ASSERT_EQ(procs::StatusOf(hostA.Call(kLoad)), 0);
        ++a.version;
        ASSERT_EQ(procs::StatusOf(hostA.Call(Command{Command::kEditInPlace, a}.Statement())), 0);
        ++b.version;
        ASSERT_EQ(procs::StatusOf(hostB.Call(Command{Command::kEditInPlace, b}.Statement())), 0);
        const bool withinTick = WallClock::now() < tick + std::chrono::seconds(1);
        EXPECT_EQ(hostA.Finish(), 0);
        EXPECT_EQ(hostB.Finish(), 0);

        if (withinTick) {
            std::map<std::string, Line> expected = lines;
            expected[a.rsn] = a;
            expected[b.rsn] = b;
            const FileLines file = Divide(testfiles::ReadBytes(list_));
            const Losses losses = Compare(expected, file.texts);
            EXPECT_EQ(losses.Total(), 0) << "A's edit between B's write-back and B's next command";
            for (const std::string& e : losses.examples) ADD_FAILURE() << e;
            for (const std::string& f : file.faults) ADD_FAILURE() << f;
            return;
        }
        ASSERT_LT(attempt, kAttempts) << "the three edits never fell within one second";
        a.version = b.version = 0;
    }
}

}  // namespace
