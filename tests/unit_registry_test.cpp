// The list registry: finding lists, subscriber slots and the folding table.
#include <gtest/gtest.h>

#include <cstring>

#include "area/arearec.h"
#include "lists/fold.h"
#include "lists/registry.h"
#include "support/instance.h"

using testinstance::Instance;
using testinstance::Pascal;

namespace {

const uint8_t* Name(const std::string& p) { return reinterpret_cast<const uint8_t*>(p.data()); }

// Slot fields by value: the record is packed, so no reference may bind to them.
void* SlotArea(const ListRec* l, int i) { return l->subscribers[i].area; }
void* SlotScroll(const ListRec* l, int i) { return l->subscribers[i].scrollWindow; }
int Count(const ListRec* l) { return l->subscriberCount; }

TEST(FindListTest, MatchesNamesExactly) {
    Instance inst;
    ListRec* found = reinterpret_cast<ListRec*>(1);
    EXPECT_EQ(0, FindList(inst.g(), &found, Name(Pascal("people"))));
    EXPECT_EQ(nullptr, found);

    inst.AddList("people");
    inst.AddList("People");
    inst.AddList("");
    EXPECT_EQ(1, FindList(inst.g(), &found, Name(Pascal("people"))));
    EXPECT_EQ(ListTableRecord(inst.g()->listTable, 1), found);
    EXPECT_EQ(2, FindList(inst.g(), &found, Name(Pascal("People"))));
    // A longer stored name that begins with the wanted one does not match,
    // nor does a shorter one.
    EXPECT_EQ(0, FindList(inst.g(), &found, Name(Pascal("peop"))));
    EXPECT_EQ(0, FindList(inst.g(), &found, Name(Pascal("peoples"))));
    EXPECT_EQ(3, FindList(inst.g(), &found, Name(Pascal(""))));
}

// The subscriber entry of an area, as the list window makes it.
Subscriber Shows(AreaRec* a) { return {a, a->scrollWindow, a->hostWindow, a->prevWndProc}; }

TEST(SubscriberTest, TwentySlotsKeptInOrder) {
    Instance inst;
    ListRec* l = inst.AddList("a");
    AreaRec areas[21];
    std::memset(areas, 0, sizeof areas);
    for (int i = 0; i < 21; ++i) areas[i].scrollWindow = reinterpret_cast<void*>(100 + i);
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(SubscribeToList(l, Shows(&areas[i])));
    Subscriber before[kMaxSubscribers];
    std::memcpy(before, l->subscribers, sizeof before);
    EXPECT_FALSE(SubscribeToList(l, Shows(&areas[20])));
    EXPECT_EQ(20, Count(l));
    EXPECT_EQ(0, std::memcmp(before, l->subscribers, sizeof before));

    EXPECT_TRUE(UnsubscribeFromList(l, &areas[5]));
    EXPECT_TRUE(SubscribeToList(l, Shows(&areas[20])));
    EXPECT_EQ(&areas[20], SlotArea(l, 19));
    EXPECT_EQ(reinterpret_cast<void*>(120), SlotScroll(l, 19));
    EXPECT_EQ(&areas[6], SlotArea(l, 5));
}

TEST(SubscriberTest, UnsubscribeKeepsTheOthersInOrder) {
    Instance inst;
    ListRec* l = inst.AddList("a");
    AreaRec a[3];
    std::memset(a, 0, sizeof a);
    for (auto& area : a) SubscribeToList(l, Shows(&area));
    EXPECT_TRUE(UnsubscribeFromList(l, &a[1]));
    ASSERT_EQ(2, Count(l));
    EXPECT_EQ(&a[0], SlotArea(l, 0));
    EXPECT_EQ(&a[2], SlotArea(l, 1));
    EXPECT_FALSE(UnsubscribeFromList(l, &a[1]));
    EXPECT_FALSE(UnsubscribeFromList(nullptr, &a[0]));
}

TEST(FoldingTest, TableAndOrder) {
    Instance inst;
    const Globals* g = inst.g();
    EXPECT_EQ('E', FoldByte(g->foldTable, 0x80));
    EXPECT_EQ('C', FoldByte(g->foldTable, 0x81));
    EXPECT_EQ('N', FoldByte(g->foldTable, 0x87));
    EXPECT_EQ('S', FoldByte(g->foldTable, 0xA4));
    EXPECT_EQ('\'', FoldByte(g->foldTable, 0xD6));
    EXPECT_EQ('Y', FoldByte(g->foldTable, 0xD9));
    EXPECT_EQ(0xA3, FoldByte(g->foldTable, 0xA0));
    EXPECT_EQ(0xA0, FoldByte(g->foldTable, 0xA3));
    EXPECT_EQ('Q', FoldByte(g->foldTable, 'q'));
    EXPECT_EQ('{', FoldByte(g->foldTable, '{'));
    EXPECT_EQ(0xFF, FoldByte(g->foldTable, 0xFF));
    // Signed order: folded values from 0x80 up sort before plain ASCII.
    EXPECT_LT(g->foldOrder[0xA0], g->foldOrder[' ']);
    EXPECT_EQ(g->foldOrder['E'], g->foldOrder[0x80]);
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(static_cast<int8_t>(FoldByte(g->foldTable, static_cast<uint8_t>(c))),
                  g->foldOrder[c]);
}

TEST(FoldingTest, TimingValues) {
    Instance inst;
    // Windows' defaults on a fresh system: keyboard delay 1, 500 ms.
    EXPECT_GE(inst.g()->typeAheadTimeout, 500u);
    EXPECT_LE(inst.g()->typeAheadTimeout, 2000u);
    EXPECT_EQ(0u, inst.g()->typeAheadTimeout % 500);
    EXPECT_GT(inst.g()->doubleClickTime, 0u);
}

}  // namespace
