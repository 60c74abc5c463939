// A write-back's journal, and what a crash leaves: the list file as it was
// before the command or as it is after, never anything else, whichever write
// or flush the crash interrupts, and whoever opens the file next.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cstring>
#include <functional>

#include "host.h"
#include "lists/journal.h"
#include "platform/fault.h"
#include "support/files.h"
#include "support/linked_host.h"

using vhost::Arg;

namespace {

// Lines of 13 bytes, in order on column 4.
const char kOld[] = "11 ADAMS   \r\n12 BAKER   \r\n13 MILLER  \r\n";
constexpr uint32_t kLine = 13;

class JournalTest : public ::testing::Test {
protected:
    void SetUp() override { testfiles::WriteBytes(path, kOld); }
    void TearDown() override { fault::DisarmAll(); }

    vhost::CallResult Load(vhost::Host* h) {
        return h->Call("LoadList", {Arg::Text("p"), Arg::Text(path), Arg::Num(4), Arg::Num(1)});
    }
    std::unique_ptr<vhost::Host> Loaded() {
        auto h = linkedhost::New();
        h->Load();
        EXPECT_EQ(0, Load(h.get()).Status());
        return h;
    }
    // Leaves the journal that an AddLine of a line before the second makes,
    // as a crash leaves it: then the file torn as the write leaves it.
    void CrashAfterJournal() {
        const std::string old = kOld;
        uint64_t time = 0, size = 0;
        ASSERT_TRUE(plat::PathState(path.c_str(), &time, &size));
        oldTime = time;
        const journal::Change change{time, static_cast<uint32_t>(size),
                                     static_cast<uint32_t>(size) + kLine, kLine,
                                     reinterpret_cast<const uint8_t*>(old.data()) + kLine,
                                     static_cast<uint32_t>(size) - kLine};
        journal::Journal j;
        ASSERT_EQ(0u, journal::Begin(path.c_str(), change, &j));
        ASSERT_NE(nullptr, j.handle);
        plat::CloseFile(j.handle);
        testfiles::WriteBytes(path, old.substr(0, kLine) + "11 AAA      \r\n12 BA" +
                                        std::string(kLine + 7, '\0'));
    }

    testfiles::TempDir dir;
    const std::string path = dir.File("p.txt");
    const std::string journalPath = path + "-journal";
    uint64_t oldTime = 0;
};

TEST_F(JournalTest, AJournalLeftByACrashPutsTheOldFileBack) {
    CrashAfterJournal();
    auto h = Loaded();
    EXPECT_EQ(kOld, testfiles::ReadBytes(path));
    EXPECT_FALSE(testfiles::Exists(journalPath));
    uint64_t time = 0, size = 0;
    ASSERT_TRUE(plat::PathState(path.c_str(), &time, &size));
    EXPECT_EQ(oldTime, time);
    EXPECT_EQ(3, h->Call("LineCount", {Arg::Text("p")}).value.number);
    h->Unload();

    // An editing command that finds one puts the bytes back before its own
    // change.
    h = Loaded();
    CrashAfterJournal();
    ASSERT_EQ(0, h->Call("RemoveLine", {Arg::Text("p"), Arg::Text("12")}).Status());
    EXPECT_EQ("11 ADAMS   \r\n13 MILLER  \r\n", testfiles::ReadBytes(path));
    EXPECT_FALSE(testfiles::Exists(journalPath));
    h->Unload();
}

TEST_F(JournalTest, AJournalThatIsNotWholeIsNeverApplied) {
    // Cut short while it was written (the file was not touched yet), made
    // invalid but not removed, or made for a file of other lengths (the file
    // was replaced since): it is removed, and the file stays as it is.
    const std::string two(kOld, 2 * kLine);
    struct Case {
        std::function<void(std::string*)> spoil;  // the journal's bytes
        std::string file;                         // the file when it is found
    };
    const Case cases[] = {
        {[](std::string* b) { b->resize(b->size() - 5); }, kOld},
        {[](std::string* b) { std::memset(&(*b)[0], 0, 64); }, kOld},
        {[](std::string*) {}, two},
    };
    for (const Case& c : cases) {
        testfiles::WriteBytes(path, kOld);
        CrashAfterJournal();
        std::string bytes = testfiles::ReadBytes(journalPath);
        c.spoil(&bytes);
        testfiles::WriteBytes(journalPath, bytes);
        testfiles::WriteBytes(path, c.file);
        auto h = Loaded();
        EXPECT_EQ(c.file, testfiles::ReadBytes(path));
        EXPECT_FALSE(testfiles::Exists(journalPath));
        EXPECT_EQ(0, h->Call("AddLine", {Arg::Text("p"), Arg::Text("14 JONES")}).Status());
        EXPECT_EQ(c.file.substr(0, 2 * kLine) + "14 JONES   \r\n" + c.file.substr(2 * kLine),
                  testfiles::ReadBytes(path));
        EXPECT_FALSE(testfiles::Exists(journalPath));
        h->Unload();
    }
}

TEST_F(JournalTest, AReaderThatMayNotWriteLoadsNothingTorn) {
    CrashAfterJournal();
    const std::string torn = testfiles::ReadBytes(path);
    fault::Arm(fault::kDenyWrite, 1, true);
    auto h = linkedhost::New();
    h->Load();
    const auto r = Load(h.get());
    EXPECT_EQ(8, r.Status());
    EXPECT_EQ("file needs recovery", r.errorText);
    EXPECT_EQ(torn, testfiles::ReadBytes(path));
    EXPECT_TRUE(testfiles::Exists(journalPath));
    fault::DisarmAll();
    EXPECT_EQ(0, Load(h.get()).Status());
    EXPECT_EQ(kOld, testfiles::ReadBytes(path));
    h->Unload();
}

#ifndef _WIN32
TEST_F(JournalTest, ANameTakenByALinkIsNeverWrittenThrough) {
    const std::string other = dir.File("other.txt");
    testfiles::WriteBytes(other, "not a journal");
    ASSERT_EQ(0, ::symlink(other.c_str(), journalPath.c_str()));
    auto h = Loaded();
    EXPECT_EQ(0, h->Call("AddLine", {Arg::Text("p"), Arg::Text("14 JONES")}).Status());
    EXPECT_EQ("not a journal", testfiles::ReadBytes(other));
    h->Unload();
}

// Ends the process at every write and flush of each command in turn (a
// crash), then opens the file in a new host as another process would.
TEST_F(JournalTest, ACrashAtAnyWriteOrFlushLeavesTheFileBeforeOrAfter) {
    struct Command {
        const char* function;
        const char* text;
    };
    for (const Command c : {Command{"AddLine", "10 AARON"}, Command{"RemoveLine", "11"},
                            Command{"EditLine", "11 ZORN"}}) {
        SCOPED_TRACE(c.function);
        testfiles::WriteBytes(path, kOld);
        auto h = Loaded();
        ASSERT_EQ(0, h->Call(c.function, {Arg::Text("p"), Arg::Text(c.text)}).Status());
        h->Unload();
        const std::string after = testfiles::ReadBytes(path);

        int crashes = 0;
        for (uint32_t n = 1; n < 64; ++n) {
            SCOPED_TRACE("crash at write or flush " + std::to_string(n));
            testfiles::WriteBytes(path, kOld);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0) {
                auto child = linkedhost::New();
                child->Load();
                Load(child.get());
                fault::Arm(fault::kCrash, n);
                child->Call(c.function, {Arg::Text("p"), Arg::Text(c.text)});
                std::_Exit(0);
            }
            int status = 0;
            ASSERT_EQ(pid, ::waitpid(pid, &status, 0));
            ASSERT_TRUE(WIFEXITED(status));
            auto next = Loaded();
            const std::string now = testfiles::ReadBytes(path);
            EXPECT_TRUE(now == kOld || now == after) << now;
            EXPECT_FALSE(testfiles::Exists(journalPath));
            next->Unload();
            if (WEXITSTATUS(status) != fault::kCrashExitCode) {
                EXPECT_EQ(after, now);  // the command ran to its end
                break;
            }
            ++crashes;
        }
        EXPECT_GE(crashes, 5);
    }
}
#endif

}  // namespace
