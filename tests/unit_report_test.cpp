// Result codes turned into the host's status and error text.
#include <gtest/gtest.h>

#include <string>

#include "entry/report.h"
#include "support/instance.h"

namespace {

// Building a std::string from textBuf stops at the first zero byte, so each check compares only
// the assembled text.
std::string Text(Globals* g) { return reinterpret_cast<const char*>(g->textBuf); }

TEST(ReportTest, StatusMapping) {
    testinstance::Instance inst;
    Globals* g = inst.g();
    EXPECT_EQ(10, StatusOfResult(g, 998));
    AssembleErrorText(g);
    EXPECT_EQ("list empty", Text(g));
    // StatusOfResult keeps an errorText already set, as the file-in-use case shows, so each case
    // clears it before the next code is mapped.
    g->errorText = nullptr;
    EXPECT_EQ(10, StatusOfResult(g, 999));
    AssembleErrorText(g);
    EXPECT_EQ("line not found", Text(g));
    g->errorText = nullptr;
    // 8 always says why; a command's own text is kept.
    EXPECT_EQ(8, StatusOfResult(g, 2));
    AssembleErrorText(g);
    EXPECT_EQ("out of memory", Text(g));
    g->errorText = "file in use";
    EXPECT_EQ(8, StatusOfResult(g, 8));
    AssembleErrorText(g);
    EXPECT_EQ("file in use", Text(g));
    g->errorText = nullptr;
    EXPECT_EQ(8, StatusOfResult(g, 8));
    AssembleErrorText(g);
    EXPECT_EQ("cannot open file", Text(g));
    g->errorText = nullptr;
    // Code 5 maps to status 11, while 0, 3 and 112 pass through unchanged and add no text.
    EXPECT_EQ(11, StatusOfResult(g, 5));
    EXPECT_EQ(0, StatusOfResult(g, 0));
    EXPECT_EQ(3, StatusOfResult(g, 3));
    EXPECT_EQ(112, StatusOfResult(g, 112));
    AssembleErrorText(g);
    EXPECT_EQ("", Text(g));
    // A negative code gives status 10, and the assembled text carries the number.
    EXPECT_EQ(10, StatusOfResult(g, -3));
    AssembleErrorText(g);
    EXPECT_EQ(" - error# -3", Text(g));
}

TEST(ReportTest, ErrorTextParts) {
    testinstance::Instance inst;
    Globals* g = inst.g();
    // With no errorText, the number and parameter each add a part starting with " - ".
    g->errorNum = -7;
    g->errorParam = 3;
    AssembleErrorText(g);
    EXPECT_EQ(" - error# -7 - param#3", Text(g));
    g->errorText = "list empty";
    g->errorNum = 0;
    g->errorParam = 0;
    AssembleErrorText(g);
    EXPECT_EQ("list empty", Text(g));
    // A long error text never overruns the buffer.
    const std::string longText(400, 'x');
    // Only the first 255 bytes come out, with nothing for the parameter appended.
    g->errorText = longText.c_str();
    g->errorParam = 2;
    AssembleErrorText(g);
    EXPECT_EQ(std::string(255, 'x'), Text(g));
}

}  // namespace
