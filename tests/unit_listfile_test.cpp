// The list file module: who may hold the file, how long a busy file is
// waited for and what a refused open says, and when a memory copy counts as
// the file's content.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "lists/commands.h"
#include "lists/listfile.h"
#include "support/files.h"
#include "support/instance.h"

using testinstance::Instance;

namespace {

class ListFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        testfiles::WriteBytes(path, "ab\r\ncd\r\n");
        list = inst.AddList("l", path);
        list->lineSize = 4;
        list->terminator = kTermCRLF;
        list->fileSortCol = list->sortCol = 1;
    }
    // Opens, and returns the status with the error text.
    std::string Open(bool forWrite) {
        inst.g()->errorText = nullptr;
        const int16_t r = listfile::Open(inst.g(), list, forWrite, &file);
        if (r == kOk) listfile::Close(&file);
        return std::to_string(r) + (inst.g()->errorText ? std::string(" ") + inst.g()->errorText : "");
    }

    testfiles::TempDir dir;
    const std::string path = dir.File("l.txt");
    Instance inst;
    ListRec* list = nullptr;
    listfile::File file;
};

TEST_F(ListFileTest, ReadersShareAndAWriterHoldsTheFileAlone) {
    plat::FileHandle r1, r2, w;
    ASSERT_EQ(0u, plat::OpenFile(path.c_str(), false, &r1));
    EXPECT_EQ(0u, plat::OpenFile(path.c_str(), false, &r2));
    EXPECT_EQ(plat::kErrSharingViolation, plat::OpenFile(path.c_str(), true, &w));
    EXPECT_EQ(nullptr, w);
    plat::CloseFile(r1);
    plat::CloseFile(r2);
    ASSERT_EQ(0u, plat::OpenFile(path.c_str(), true, &w));
    EXPECT_EQ(plat::kErrSharingViolation, plat::OpenFile(path.c_str(), false, &r1));
    EXPECT_EQ(plat::kErrSharingViolation, plat::OpenFile(path.c_str(), true, &r2));
    plat::CloseFile(w);
}

TEST_F(ListFileTest, ABusyFileIsWaitedForAndARefusalSaysWhy) {
    // Another writer that lets go within the wait: the open succeeds.
    plat::FileHandle other;
    ASSERT_EQ(0u, plat::OpenFile(path.c_str(), true, &other));
    std::thread letGo([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        plat::CloseFile(other);
    });
    EXPECT_EQ("0", Open(true));
    letGo.join();
    // One that holds on past the wait.
    ASSERT_EQ(0u, plat::OpenFile(path.c_str(), true, &other));
    EXPECT_EQ("8 file in use", Open(false));
    plat::CloseFile(other);

    EXPECT_EQ("8 access denied", [&] {
        ListRec* folder = inst.AddList("d", dir.path());
        const int16_t r = listfile::Open(inst.g(), folder, false, &file);
        list = ListTableRecord(inst.g()->listTable, 1);
        return std::to_string(r) + " " + inst.g()->errorText;
    }());
    testfiles::Remove(path);
    EXPECT_EQ("8 file not found", Open(true));
}

TEST_F(ListFileTest, OnlyAStampOfThisProgramProvesACopy) {
    // Read: the time is another program's, so the copy is not proven, but
    // VanduIsCurrent's hint says the file is as read.
    ASSERT_EQ(kOk, listfile::Open(inst.g(), list, true, &file));
    ASSERT_EQ(kOk, listfile::Read(inst.g(), list, &file, 0));
    EXPECT_EQ(2, static_cast<int32_t>(list->lineCount));
    EXPECT_FALSE(listfile::CopyIsCurrent(list, file));
    bool current = false;
    EXPECT_EQ(kOk, listfile::CopyLooksCurrent(list, &current));
    EXPECT_TRUE(current);

    // A write-back stamps the file: the copy is proven, until anything of
    // the file's state or the copy's order differs.
    uint8_t* base = static_cast<uint8_t*>(LockXPHandle(list->lines));
    const listfile::Span span{0, 4, 8};
    ASSERT_EQ(0u, listfile::SaveOld(&file, base, span));
    std::memcpy(base, "xy\r\n", 4);
    ASSERT_EQ(0u, listfile::WriteNew(list, &file, base, span));
    UnlockXPHandle(list->lines);
    listfile::Close(&file);
    EXPECT_EQ("xy\r\ncd\r\n", testfiles::ReadBytes(path));
    EXPECT_FALSE(testfiles::Exists(path + "-journal"));
    auto proven = [&] {
        listfile::File f;
        EXPECT_EQ(kOk, listfile::Open(inst.g(), list, true, &f));
        const bool p = listfile::CopyIsCurrent(list, f);
        listfile::Close(&f);
        return p;
    };
    EXPECT_TRUE(proven());
    list->sortCol = 2;
    EXPECT_FALSE(proven());
    list->sortCol = 1;
    list->staleCopy = 1;
    EXPECT_FALSE(proven());
    list->staleCopy = 0;
    // The same size and a time of whole seconds, as a volume of coarse
    // times would keep it, recorded as the copy's: no proof.
    const uint64_t stamp = ListFileTime(list);
    SetListFileTime(list, stamp - stamp % 10000000);
    EXPECT_FALSE(proven());
    SetListFileTime(list, stamp);
    testfiles::WriteBytes(path, "xy\r\ncd\r\nef\r\n");
    EXPECT_FALSE(proven());
    EXPECT_EQ(kOk, listfile::CopyLooksCurrent(list, &current));
    EXPECT_FALSE(current);
    testfiles::Remove(path);
    EXPECT_EQ(kFileNotFound, listfile::CopyLooksCurrent(list, &current));
}

}  // namespace
