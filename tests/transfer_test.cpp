// PutListInList: column ranges of every line into a host list, and what the
// host is asked in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/list_host.h"

using vhost::Arg;

namespace {

// Request codes the host records in its request log, counted and ordered by the tests below.
constexpr int32_t kFieldNumberRequest = 29;
constexpr int32_t kListCellRequest = 41;
constexpr int32_t kListOpRequest = 43;

// Width 9 and CR LF; in file order on column 1.
const char kThreeLines[] = "a1 zulu  \r\nb2 alpha \r\nc3 mike  \r\n";

// One range argument triple: the column name, then the first and last 1-based byte positions.
struct Range {
    std::string column;
    double first, last;
};

class TransferTest : public listhost::ListHostTest {
protected:
    // Passes the list name and the host list variable hl, then one name, first, last triple per
    // range, in order.
    vhost::CallResult Put(const std::vector<Range>& ranges, const std::string& list = "L") {
        std::vector<Arg> args = {Arg::Text(list), Arg::Var("hl")};
        for (const Range& r : ranges) {
            args.push_back(Arg::Text(r.column));
            args.push_back(Arg::Num(r.first));
            args.push_back(Arg::Num(r.last));
        }
        return Call("PutListInList", args);
    }
    const vhost::HostList& Hl() { return host().List("hl"); }
    // Reads the column's cell of each host list line from 1 through LineCount.
    std::vector<std::string> Column(const std::string& column) {
        std::vector<std::string> cells;
        for (int32_t i = 1; i <= Hl().LineCount(); ++i) cells.push_back(Hl().Cell(i, column));
        return cells;
    }
    size_t Requests(int32_t code) {
        const auto& log = host().RequestLog();
        return static_cast<size_t>(std::count(log.begin(), log.end(), code));
    }
};

using Cells = std::vector<std::string>;

TEST_F(TransferTest, OnlyCompleteGroupsOfThreeAddColumns) {
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    // Appends triples c1,1,2, c2,1,2 and so on until paramCount is reached, then cuts to exactly
    // paramCount, so 8 gives list, variable and two whole groups; a failing status comes back
    // negated to tell it from a column count.
    auto columnsFor = [&](size_t paramCount) {
        std::vector<Arg> args = {Arg::Text("L"), Arg::Var("hl")};
        for (size_t k = 1; args.size() < paramCount; ++k)
            for (Arg a : {Arg::Text("c" + std::to_string(k)), Arg::Num(1), Arg::Num(2)})
                args.push_back(a);
        args.resize(paramCount);
        host().List("hl") = vhost::HostList();
        const int16_t status = Call("PutListInList", args).Status();
        return status == 0 ? static_cast<int>(Hl().columns.size()) : -status;
    };
    // Four parameters leave a lone extra argument and fail with 3; 5 and 7 hold one whole group, 8
    // two, and 23 parameters, seven whole groups, still give 6 columns, as 20 do.
    EXPECT_EQ(-3, columnsFor(4));
    EXPECT_EQ(1, columnsFor(5));
    EXPECT_EQ(1, columnsFor(7));
    EXPECT_EQ(2, columnsFor(8));
    EXPECT_EQ(6, columnsFor(20));
    EXPECT_EQ(6, columnsFor(23));
}

TEST_F(TransferTest, CellsAreTheRangesAsStoredCutToTheLine) {
    ASSERT_EQ(0, LoadBytes("L", "12 456789\r\n"));
    // Positions count bytes of the stored line with its CR LF, 11 here: a start below 1 is read as
    // 1, an end past 11 as 11, and a start after the end or past the line gives an empty cell.
    ASSERT_EQ(0, Put({{"mid", 3, 5}, {"tail", 7, 11}, {"low", -5, 2}, {"beyond", 8, 999},
                      {"reversed", 4, 3}, {"after", 12, 20}})
                     .Status());
    EXPECT_EQ((Cells{"mid", "tail", "low", "beyond", "reversed", "after"}), Hl().columns);
    EXPECT_EQ(" 45", Hl().Cell(1, "mid"));  // leading spaces stay
    EXPECT_EQ("789\r\n", Hl().Cell(1, "tail"));
    EXPECT_EQ("12", Hl().Cell(1, "low"));
    EXPECT_EQ("89\r\n", Hl().Cell(1, "beyond"));
    EXPECT_EQ("", Hl().Cell(1, "reversed"));
    EXPECT_EQ("", Hl().Cell(1, "after"));
}

TEST_F(TransferTest, LinesGoInMemoryOrderAndStayUnchanged) {
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    ASSERT_EQ(0, Put({{"rsn", 1, 2}, {"word", 4, 5}}).Status());
    EXPECT_EQ((Cells{"a1", "b2", "c3"}), Column("rsn"));
    ASSERT_EQ(0, Command("SortList", "L", Arg::Num(4)));
    // Sorting on column 4 orders by alpha, mike, zulu, so the lines come out b2, c3, a1 with their
    // bytes unchanged.
    ASSERT_EQ(0, Put({{"line", 1, 11}}).Status());
    EXPECT_EQ((Cells{"b2 alpha \r\n", "c3 mike  \r\n", "a1 zulu  \r\n"}), Column("line"));
}

TEST_F(TransferTest, LastLineEndingTheBufferIsWhole) {
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    // RemoveLine leaves a buffer of exactly the remaining lines.
    ASSERT_EQ(0, Command("RemoveLine", "L", Arg::Text("b2")));
    // Range 4 to 11 reaches the CR LF of the last line, which now ends the buffer, and it is
    // returned whole.
    ASSERT_EQ(0, Put({{"end", 4, 11}}).Status());
    EXPECT_EQ((Cells{"zulu  \r\n", "mike  \r\n"}), Column("end"));
}

TEST_F(TransferTest, AsksTheHostInOrder) {
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    host().ClearRequestLog();
    ASSERT_EQ(0, Put({{"a", 1, 2}, {"b", 4, 5}}).Status());
    const std::vector<int32_t>& log = host().RequestLog();
    // From the first list-operation request: two list operations, one field-number request, then
    // one cell request per line and range.
    const auto op = std::find(log.begin(), log.end(), kListOpRequest);
    // Keeps the nine-entry window read below inside the log.
    ASSERT_LE(op - log.begin() + 9, static_cast<long>(log.size()));
    std::vector<int32_t> expected = {kListOpRequest, kListOpRequest, kFieldNumberRequest};
    expected.insert(expected.end(), 6, kListCellRequest);  // 3 lines x 2 ranges
    EXPECT_EQ(expected, std::vector<int32_t>(op, op + 9));
    EXPECT_EQ(6u, Requests(kListCellRequest));
}

TEST_F(TransferTest, HostListThatCannotBeConfirmedIsOutOfMemory) {
    vhost::Options small;
    small.maxListLines = 2;
    StartHost(small);
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    // Three lines do not fit a host list capped at two lines, so the transfer reports 8.
    EXPECT_EQ(8, Put({{"rsn", 1, 2}}).Status());

    vhost::Options noLineNumber;
    noLineNumber.defineLineNumber = false;
    StartHost(noLineNumber);
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    ASSERT_EQ(0, LoadBytes("E", ""));
    host().ClearRequestLog();
    EXPECT_EQ(8, Put({{"rsn", 1, 2}}).Status());
    // Without line numbering the transfer fails before writing any cell.
    EXPECT_EQ(0u, Requests(kListCellRequest));
    EXPECT_EQ(0, Put({{"rsn", 1, 2}}, "E").Status());  // nothing to confirm
}

TEST_F(TransferTest, ListsWithoutLinesEmptyTheHostList) {
    ASSERT_EQ(0, LoadBytes("E", ""));
    // Seeds two stale host lines so the test can see them cleared.
    host().List("hl").lines.resize(2);
    EXPECT_EQ(0, Put({{"c", 1, 5}}, "E").Status());
    EXPECT_EQ(0, Hl().LineCount());

    EXPECT_EQ(8, LoadFile("missing"));  // load failed: no line buffer
    host().List("hl").lines.resize(2);
    // A list whose load failed has no line buffer and gives 11, yet the host list is still
    // emptied; an unknown name gives 11 too.
    EXPECT_EQ(11, Put({{"c", 1, 5}}, "missing").Status());
    EXPECT_EQ(0, Hl().LineCount());
    EXPECT_EQ(11, Put({{"c", 1, 5}}, "unknown").Status());
}

// A host whose cell request runs a command of the external: the transfer
// writes nothing into the list's buffer, goes on by line number over the
// lines there are now, and stops with 5 when the list is gone.
TEST_F(TransferTest, ACommandRunDuringTheTransferIsSafe) {
    const std::string path = PathOf("L");
    ASSERT_EQ(0, LoadBytes("L", kThreeLines));
    int32_t cells = 0;
    // At the first cell request the file is rewritten with two lines, reloaded, and a0 added
    // inserted first in sort order.
    host().OnListCell([&](int32_t) {
        if (++cells == 1) {
            // Reloaded from a file of two lines, and a line added to it.
            testfiles::WriteBytes(path, "a1 new   \r\nb2 newer \r\n");
            EXPECT_EQ(0, LoadFile("L"));
            EXPECT_EQ(0, Command("AddLine", "L", Arg::Text("a0 added")));
        }
    });
    ASSERT_EQ(0, Put({{"line", 1, 9}}).Status());
    EXPECT_EQ((Cells{"a1 zulu  ", "a1 new   ", "b2 newer "}), Column("line"));
    EXPECT_EQ("a0 added \r\na1 new   \r\nb2 newer \r\n", testfiles::ReadBytes(path));

    cells = 0;
    // The second cell request unloads L, so the transfer ends with 11, names L in its error text,
    // and asks for no further cell.
    host().OnListCell([&](int32_t) {
        if (++cells == 2) {
            EXPECT_EQ(0, Call("UnloadList", {Arg::Text("L")}).Status());
        }
    });
    const auto r = Put({{"line", 1, 9}});
    EXPECT_EQ(11, r.Status());
    EXPECT_EQ("L", r.errorText);
    EXPECT_EQ(2, cells);
}

}  // namespace
