// The host killed (SIGKILL) at random moments while an editing command
// writes a large list back: an AddLine and a RemoveLine near the list's start
// and an EditLine that moves a line from there to the end, so that the bytes
// that change span nearly the whole file. After the next LoadList, by a fresh
// host, the file must be byte for byte the file before or the file after the
// command, and no journal ("list.txt-journal" beside it) may be left; at
// least half the kills of each command must have found a journal, so that the
// kills land inside the write.
//
// The folder comes from VANDU_VOLUME (one of the machine's own file system),
// the host program from VANDU_HOST. The file after a command is what a run
// without a kill leaves. The kills are aimed at the write: three in four wait
// for the journal to appear and stop the host at a random moment within the
// shortest time that runs without a kill had one, before they kill it; the
// others land at a random moment of the whole run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>

#include "host_process.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 500,000 lines of 100 bytes: a write-back of tens of milliseconds. A line:
// "R0000007 " RSN, a 12-digit key at column 10 (ten times the line number
// plus ten: ascending, with room between), filler letters that differ from
// line to line, so that a line made of two lines' halves shows, and CR LF.
constexpr long kLines = 500000;
constexpr int kWidth = 98;
constexpr int kTrials = 8;
const char kLoad[] = "Vandu.LoadList('big','list.txt',10,1)";

std::string LineText(const std::string& rsn, long long key, long pattern) {
    char head[32];
    std::snprintf(head, sizeof head, "%-8s %012lld ", rsn.c_str(), key);
    std::string text(head);
    for (long k = static_cast<long>(text.size()); k < kWidth; ++k)
        text += static_cast<char>('a' + (pattern * 7 + k) % 26);
    return text;
}

std::string Rsn(long line) {
    char rsn[16];
    std::snprintf(rsn, sizeof rsn, "R%07ld", line);
    return rsn;
}

std::string ListBytes() {
    std::string bytes;
    bytes.reserve(static_cast<size_t>(kLines) * (kWidth + 2));
    for (long i = 0; i < kLines; ++i) bytes += LineText(Rsn(i), i * 10LL + 10, i) + "\r\n";
    return bytes;
}

struct Case {
    const char* name;
    std::string statement;
};

// Each changes the second line, so that everything after it changes too.
Case MakeCase(int which) {
    switch (which) {
        case 0:  // before the second line
            return {"AddLine", "Vandu.AddLine('big','" + LineText("N0000001", 15, 99) + "')"};
        case 1:
            return {"RemoveLine", "Vandu.RemoveLine('big','" + Rsn(1) + "')"};
        default:  // its key made the greatest: the line moves to the end
            return {"EditLine", "Vandu.EditLine('big','" + LineText(Rsn(1), 999999999999, 1) + "')"};
    }
}

void Sleep(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Where two files first differ, for the report of a torn one.
std::string Difference(const std::string& got, const std::string& before, const std::string& after) {
    size_t i = 0;
    while (i < got.size() && i < before.size() && got[i] == before[i]) ++i;
    std::ostringstream s;
    s << got.size() << " bytes (before " << before.size() << ", after " << after.size()
      << "), first differing from the file before at byte " << i;
    const size_t nul = got.find('\0');
    if (nul != std::string::npos) s << ", a NUL at byte " << nul;
    return s.str();
}

// Watches a file while a command runs: the first and the last moment it was
// there, and the moment the watch stopped, in seconds from its start.
class Watch {
public:
    explicit Watch(const std::string& path) : path_(path), thread_([this] { Run(); }) {}
    ~Watch() { Stop(); }
    void Stop() {
        if (!thread_.joinable()) return;
        stop_ = true;
        thread_.join();
        end_ = Since();
    }
    bool seen() const { return first_ >= 0; }
    double first() const { return first_; }
    double last() const { return last_; }
    double end() const { return end_; }

private:
    double Since() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }
    void Run() {
        struct stat st;
        while (!stop_) {
            if (::stat(path_.c_str(), &st) == 0) {
                last_ = Since();
                if (first_ < 0) first_ = last_;
            }
            // A look every 0.2 ms: fine enough for a write of tens of
            // milliseconds, and no core taken from the host.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    const std::string path_;
    const Clock::time_point start_ = Clock::now();
    std::atomic<bool> stop_{false};
    double first_ = -1, last_ = -1, end_ = 0;
    std::thread thread_;
};

class HostKilled : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() { before_ = new std::string(ListBytes()); }
    static void TearDownTestSuite() {
        delete before_;
        before_ = nullptr;
    }

    void SetUp() override {
        host_ = Env("VANDU_HOST");
        const std::string volume = Env("VANDU_VOLUME");
        ASSERT_FALSE(host_.empty() || volume.empty()) << "VANDU_HOST and VANDU_VOLUME name the host and the folder";
        dir_ = (fs::path(volume) / ("killed-" + std::to_string(GetParam()))).string();
        std::error_code ec;
        fs::remove_all(dir_, ec);
        ASSERT_TRUE(fs::create_directories(dir_, ec)) << dir_ << ": " << ec.message();
        list_ = dir_ + "/list.txt";
        journal_ = list_ + "-journal";
    }

    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }

    // The file as it was before the command, and no journal beside it.
    void Reset() {
        testfiles::Remove(journal_);
        testfiles::WriteBytes(list_, *before_);
    }

    static std::string* before_;
    std::string host_, dir_, list_, journal_;
};

std::string* HostKilled::before_ = nullptr;

TEST_P(HostKilled, FileIsBeforeOrAfterAndNoJournalIsLeft) {
    const Case c = MakeCase(GetParam());
    const std::string& before = *before_;

    // Two runs without a kill: the file after the command, and when the
    // second one had a journal (or how long it ran).
    std::string after;
    double from = 0, to = 0, duration = 0;
    double shortestLife = 1e9;  // of the journal, over the runs
    bool journalSeen = false;
    for (int run = 0; run < 3; ++run) {
        Reset();
        procs::HostProcess host(host_, dir_);
        ASSERT_EQ(procs::StatusOf(host.Call(kLoad)), 0);
        {
            Watch watch(journal_);
            ASSERT_EQ(procs::StatusOf(host.Call(c.statement)), 0) << c.name;
            watch.Stop();
            duration = watch.end();
            journalSeen = watch.seen();
            from = journalSeen ? watch.first() : 0;
            to = journalSeen ? watch.last() : duration;
            shortestLife = std::min(shortestLife, to - from);
        }
        ASSERT_EQ(host.Finish(), 0);
        const std::string bytes = testfiles::ReadBytes(list_);
        ASSERT_NE(bytes, before) << c.name << " changed nothing";
        if (run > 0) {
            ASSERT_EQ(bytes, after) << "two runs of " << c.name << " left different files";
        }
        after = bytes;
        ASSERT_FALSE(testfiles::Exists(journal_)) << c.name << " left its journal";
    }

    std::mt19937 rng(std::random_device{}());
    std::uniform_real_distribution<double> anywhere(0, duration);
    // Write-backs vary in length with the disk's other work: the kills that
    // wait for the journal aim within the shortest time it lasted, and aim
    // shorter after one that came too late.
    double inWrite = journalSeen ? 0.6 * shortestLife : duration;
    int asBefore = 0, asAfter = 0, torn = 0, journals = 0, left = 0, loadFailures = 0;
    std::string statuses, firstTorn;
    for (int trial = 0; trial < kTrials; ++trial) {
        Reset();
        {
            procs::HostProcess host(host_, dir_);
            ASSERT_EQ(procs::StatusOf(host.Call(kLoad)), 0);
            const auto sent = Clock::now();
            host.Send(c.statement);
            if (trial % 4 != 0 && journalSeen) {
                // The journal's appearance marks the write's start in this run.
                while (!testfiles::Exists(journal_) &&
                       Clock::now() - sent < std::chrono::duration<double>(2 * duration))
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
                Sleep(std::uniform_real_distribution<double>(0, inWrite)(rng));
                host.Stop();
                if (!testfiles::Exists(journal_)) inWrite /= 2;
            } else {
                Sleep(anywhere(rng));
            }
            host.Kill();
        }
        if (testfiles::Exists(journal_)) ++journals;
        {
            procs::HostProcess next(host_, dir_);
            const int status = procs::StatusOf(next.Call(kLoad));
            statuses += " " + std::to_string(status);
            if (status != 0) ++loadFailures;
        }
        if (testfiles::Exists(journal_)) ++left;
        const std::string bytes = testfiles::ReadBytes(list_);
        if (bytes == before) {
            ++asBefore;
        } else if (bytes == after) {
            ++asAfter;
        } else {
            if (torn++ == 0) firstTorn = Difference(bytes, before, after);
        }
    }

    std::ostringstream summary;
    summary << c.name << ", " << duration * 1e3 << " ms without a kill, "
            << (journalSeen ? "a journal from " + std::to_string(from * 1e3) + " ms: "
                            : std::string("no journal seen: "))
            << kTrials << " kills up to " << to * 1e3 << " ms: " << asBefore
            << " files as before, " << asAfter << " as after, " << torn << " neither; a journal after "
            << journals << " kills, left after the next LoadList " << left << " times; the statuses of those LoadLists:"
            << statuses;
    if (torn) summary << "; the first torn file: " << firstTorn;
    std::cout << summary.str() << "\n";

    // The figures are in the summary printed above.
    EXPECT_EQ(torn, 0) << "files neither as before nor as after the command";
    EXPECT_GE(journals * 2, kTrials) << "too few kills found a journal: they did not land inside the write";
    EXPECT_EQ(left, 0) << "journals left after the next LoadList";
    EXPECT_EQ(loadFailures, 0) << "LoadLists after a kill that did not give 0";
}

INSTANTIATE_TEST_SUITE_P(Commands, HostKilled, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(MakeCase(info.param).name);
                         });

}  // namespace
