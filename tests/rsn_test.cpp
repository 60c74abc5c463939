// A record is named by its RSN, whole: EditLine, RemoveLine, SetSelection by
// RSN and LineText by RSN act on the line that the RSN names and on no other,
// with the RSN at column 1 and at a column above it; SortList keeps the
// selection on its line.
#include <gtest/gtest.h>

#include "host.h"
#include "support/files.h"
#include "support/list_host.h"

using vhost::Arg;

namespace {

class RsnTest : public listhost::ListHostTest, public ::testing::WithParamInterface<int> {
protected:
    // The text before the RSN column.
    std::string Lead() const { return std::string(static_cast<size_t>(GetParam() - 1), '.'); }
    // Lines of the given records, each laid out to `width` characters after
    // the lead, ended by CR LF; the names (from nameCol of the record) are in
    // order.
    void Load(const std::vector<std::string>& records, int width, int nameCol) {
        std::string bytes;
        for (const std::string& r : records)
            bytes += Lead() + r + std::string(static_cast<size_t>(width) - r.size(), ' ') + "\r\n";
        testfiles::WriteBytes(path_, bytes);
        ASSERT_EQ(0, Call("LoadList", {Arg::Text("r"), Arg::Text(path_),
                                       Arg::Num(GetParam() - 1 + nameCol), Arg::Num(GetParam())})
                         .Status());
    }
    vhost::CallResult Run(const std::string& command, const std::string& record) {
        return Call(command, {Arg::Text("r"), Arg::Text(Lead() + record)});
    }
    int16_t Select(const std::string& rsn) {
        return Call("SetSelection", {Arg::Text("r"), Arg::Text(rsn)}).Status();
    }
    double Selected() { return Call("SelectedLine", {Arg::Text("r")}).value.number; }
    // The whole text after the lead of the line that the RSN names; the
    // value function's failure as "-3".
    std::string TextOf(const std::string& rsn) {
        const auto r = Call("LineText", {Arg::Text("r"), Arg::Num(-1), Arg::Num(GetParam()),
                                         Arg::Num(200), Arg::Text(rsn)});
        if (r.value.kind == vhost::Value::kText) return r.value.text;
        return std::to_string(static_cast<int>(r.value.number));
    }
    std::string Disk() { return testfiles::ReadBytes(path_); }
    // The records of the file, lead and padding removed.
    std::vector<std::string> Records() {
        std::vector<std::string> out;
        const std::string bytes = Disk();
        for (size_t at = 0; at < bytes.size();) {
            const size_t end = bytes.find("\r\n", at);
            std::string r = bytes.substr(at + Lead().size(), end - at - Lead().size());
            r.erase(r.find_last_not_of(' ') + 1);
            out.push_back(r);
            at = end + 2;
        }
        return out;
    }

    const std::string path_ = dir_.File("r.txt");
};

TEST_P(RsnTest, RightAlignedRsnsNameTheirOwnLines) {
    Load({"   7 alpha", "  12 bravo", " 123 charlie"}, 12, 6);
    ASSERT_EQ(0, Select(" 123"));
    ASSERT_EQ(3, Selected());
    // The key is "  12", not the space before it, which every line has.
    EXPECT_EQ(0, Run("EditLine", "  12 BRAVO").Status());
    EXPECT_EQ((std::vector<std::string>{"   7 alpha", "  12 BRAVO", " 123 charlie"}), Records());
    EXPECT_EQ(0, Run("RemoveLine", " 123").Status());
    EXPECT_EQ((std::vector<std::string>{"   7 alpha", "  12 BRAVO"}), Records());
    EXPECT_EQ("12 BRAVO", TextOf("  12"));
    EXPECT_EQ("-3", TextOf("12"));  // "12" is not "  12"
    // A text whose RSN is only spaces names no line.
    const std::string before = Disk();
    for (const char* command : {"EditLine", "RemoveLine"}) {
        const auto r = Run(command, "     delta");
        EXPECT_EQ(10, r.Status()) << command;
        EXPECT_EQ("line not found", r.errorText);
    }
    EXPECT_EQ(before, Disk());
    EXPECT_EQ(0, Select("  7"));  // not "   7": nothing found, the last line
    EXPECT_EQ(2, Selected());
}

TEST_P(RsnTest, LongRsnsAreComparedWhole) {
    const std::string rsn(30, '9');
    Load({rsn + " bravo", rsn + "A alpha"}, 40, 34);
    const std::string before = Disk();
    // A prefix of an RSN, or an RSN that shares one, names no line.
    EXPECT_EQ(10, Run("RemoveLine", rsn + "Z").Status());
    EXPECT_EQ(10, Run("EditLine", rsn.substr(0, 29) + " x").Status());
    // An RSN that the list's width would cut names no line.
    EXPECT_EQ(10, Run("EditLine", std::string(41, '9')).Status());
    EXPECT_EQ(before, Disk());
    EXPECT_EQ(0, Run("EditLine", rsn + "A ALPHA").Status());
    EXPECT_EQ((std::vector<std::string>{rsn + " bravo", rsn + "A ALPHA"}), Records());
    EXPECT_EQ(rsn + " bravo", TextOf(rsn));
    EXPECT_EQ(rsn + "A ALPHA", TextOf(rsn + "A"));
    ASSERT_EQ(0, Select(rsn));
    EXPECT_EQ(1, Selected());
}

TEST_P(RsnTest, AnExactMatchComesBeforeAFoldedOne) {
    Load({"A100 able", "B200 baker", "a100 charlie", "D\xC8 dog", "DA easy"}, 14, 6);
    EXPECT_EQ(0, Select("a100"));
    EXPECT_EQ(3, Selected());
    EXPECT_EQ("DA easy", TextOf("DA"));  // not "DÈ", which folds to it
    EXPECT_EQ(0, Run("RemoveLine", "a100").Status());
    // No line has "b200" byte for byte: the folded match.
    EXPECT_EQ(0, Run("RemoveLine", "b200").Status());
    EXPECT_EQ((std::vector<std::string>{"A100 able", "D\xC8 dog", "DA easy"}), Records());
    // A lookup that ignores case; the text is written as given.
    EXPECT_EQ(0, Run("EditLine", "a100 ABLE").Status());
    EXPECT_EQ("a100 ABLE", TextOf("A100"));
}

TEST_P(RsnTest, SortListKeepsTheSelectionOnItsLine) {
    // Duplicate RSNs: the second 12 is selected, and stays selected.
    Load({"12 pear", "12 kiwi", "13 apple"}, 10, 4);
    ASSERT_EQ(0, Call("SetSelection", {Arg::Text("r"), Arg::Text("kiwi"), Arg::Num(GetParam() + 3),
                                        Arg::Num(1)})
                     .Status());
    ASSERT_EQ(2, Selected());
    // On the names' third letter: pear, apple, kiwi.
    ASSERT_EQ(0, Command("SortList", "r", Arg::Num(GetParam() + 5)));
    EXPECT_EQ(3, Selected());
    EXPECT_EQ("12 kiwi", Call("LineText", {Arg::Text("r"), Arg::Num(0), Arg::Num(GetParam()),
                                           Arg::Num(200)})
                             .value.text);
}

INSTANTIATE_TEST_SUITE_P(RsnColumn, RsnTest, ::testing::Values(1, 5));

}  // namespace
