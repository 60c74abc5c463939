// The recording body of the window layer: the state it keeps as the real
// system would, and the faults it stops on. Native trees only (the Windows
// tree has the real layer instead).
#ifndef _WIN32
#include <gtest/gtest.h>

#include "platform/window_record.h"

namespace {

// Reset runs both before and after each test, so every test starts from an empty record and leaves
// nothing behind; the zero counts of live windows, DCs, fonts and regions, and the exact sizes of
// Ops, depend on that.
class WindowRecord : public ::testing::Test {
protected:
    void SetUp() override { winrec::Reset(); }
    void TearDown() override { winrec::Reset(); }
};

// A window procedure that answers twice the message number, so a result shows that it ran and not
// the default procedure: message 21 gives 42.
intptr_t VANDU_STDCALL Doubling(win::Window, uint32_t message, uintptr_t, intptr_t) {
    return 2 * static_cast<intptr_t>(message);
}

TEST_F(WindowRecord, ScrollBarKeepsRangePageAndPositionAsTheControlDoes) {
    win::Window host = winrec::NewHostWindow(100, 50, 300, 200);
    // The scroll bar's rectangle is in the host's client coordinates; the geometry test below
    // reads it back in screen coordinates.
    win::Window bar = win::NewScrollBar(host, {200, 1, 216, 101});
    ASSERT_NE(bar, nullptr);

    // The range is 1..32767 with a page of 10 and a redraw requested.
    win::SetScroll(bar, {1, 32767, 10, 0}, true);
    win::ScrollState s = winrec::State(bar)->scroll;
    EXPECT_EQ(s.min, 1);
    EXPECT_EQ(s.pos, 1);  // 0 reads back as the minimum
    EXPECT_FALSE(winrec::State(bar)->scrollDisabled);
    win::SetScroll(bar, {1, 32767, 10, 32767}, false);
    // The last reachable position is max - page + 1 = 32767 - 10 + 1 = 32758.
    EXPECT_EQ(win::ScrollPos(bar), 32758);  // the last position a page of 10 reaches
    win::SetScrollPos(bar, 5, true);
    EXPECT_EQ(win::ScrollPos(bar), 5);
    // A position past the range is clamped to the same 32758, not to the maximum 32767.
    win::SetScrollPos(bar, 40000, true);
    EXPECT_EQ(win::ScrollPos(bar), 32758);
    // Only the three calls that pass true for redraw are counted; the SetScroll with false adds
    // none.
    EXPECT_EQ(winrec::State(bar)->redraws, 3);

    // Minimum 1 above maximum 0: the empty range, page cut to it, disabled.
    win::SetScroll(bar, {1, 0, 10, 0}, true);
    s = winrec::State(bar)->scroll;
    // The range collapses to 0..0, and the page of 10 is cut to the one position that range holds.
    EXPECT_EQ(s.min, 0);
    EXPECT_EQ(s.max, 0);
    EXPECT_EQ(s.page, 1);
    EXPECT_EQ(s.pos, 0);
    EXPECT_TRUE(winrec::State(bar)->scrollDisabled);
    // On the empty, disabled range, any position that is set reads back as 0.
    win::SetScrollPos(bar, 7, false);
    EXPECT_EQ(win::ScrollPos(bar), 0);
}

// Each drawing op takes a snapshot of the DC's colours, alignment, font and clip at the time of
// the call; after that, every resource is released and counted back to zero.
TEST_F(WindowRecord, DrawingRecordsTheDcStateAndEveryResourceComesBack) {
    win::Window host = winrec::NewHostWindow(0, 0, 300, 200);
    win::DC dc = win::GetWindowDC(host);
    // The face name is cut to 31 characters and the weight is kept as given.
    win::Font font = win::NewFont(-12, 700, 49, "A face name longer than thirty-one characters");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(winrec::FontInfo(font)->face.size(), 31u);
    EXPECT_EQ(winrec::FontInfo(font)->weight, 700);

    win::Font previous = win::SelectFont(dc, font);
    win::FontMetrics m{};
    ASSERT_TRUE(win::MeasureFont(dc, &m));
    // The recorder derives these metrics from the requested height of -12.
    EXPECT_EQ(m.height, 12);
    EXPECT_EQ(m.descent, 3);
    EXPECT_EQ(m.aveCharWidth, 6);

    win::Region rgn = win::NewRegion();
    win::SetRegionRect(rgn, {1, 2, 30, 40});
    win::SelectClip(dc, rgn);
    win::SetRegionRect(rgn, {0, 0, 5, 5});  // the DC keeps its own copy
    // SetTextColour hands back the previous colour, which is black on a fresh DC.
    EXPECT_EQ(win::SetTextColour(dc, 0x123456), win::kBlack);
    win::SetBackColour(dc, 0x00FF00);
    win::SetTextAlignment(dc, win::kAlignBaseline);
    const uint8_t bytes[] = {'a', 'b', 'c'};
    win::TextRun(dc, 4, 11, bytes, 3);
    win::FillSolid(dc, {1, 1, 9, 9}, 0x0000FF);
    // Removing the clip takes effect for later ops only, so the white fill that follows is
    // recorded unclipped.
    win::SelectClip(dc, nullptr);
    win::FillWhite(dc, {0, 0, 2, 2});

    // Only TextRun, FillSolid and FillWhite add ops; selecting fonts and clips and setting colours
    // only change DC state.
    ASSERT_EQ(winrec::Ops().size(), 3u);
    const winrec::Op& text = winrec::Ops()[0];
    EXPECT_EQ(text.kind, winrec::Op::kText);
    EXPECT_EQ(text.window, host);
    EXPECT_EQ(text.text, "abc");
    EXPECT_EQ(text.colour, 0x123456u);
    EXPECT_EQ(text.backColour, 0x00FF00u);
    EXPECT_EQ(text.align, win::kAlignBaseline);
    EXPECT_EQ(text.font, font);
    EXPECT_TRUE(text.clipped);
    // 30 is the right edge from the first rectangle, which shows that the clip was copied when it
    // was selected.
    EXPECT_EQ(text.clip.right, 30);
    EXPECT_EQ(winrec::Ops()[1].colour, 0x0000FFu);
    EXPECT_FALSE(winrec::Ops()[2].clipped);
    EXPECT_EQ(winrec::CountOps(winrec::Op::kFillWhite), 1);

    // The old font has to be selected back before DeleteFont, because deleting a font that is
    // still selected aborts (see the death test).
    EXPECT_EQ(win::SelectFont(dc, previous), font);
    win::DeleteFont(font);
    win::DeleteRegion(rgn);
    win::ReleaseWindowDC(host, dc);
    win::Window bar = win::NewScrollBar(host, {0, 0, 16, 100});
    winrec::DestroyHostWindow(host);  // takes its scroll bar along
    EXPECT_FALSE(winrec::IsLive(bar));
    // Destroying the host also destroyed the scroll bar created after the DC was released, so no
    // window remains.
    EXPECT_EQ(winrec::LiveWindows(), 0);
    EXPECT_EQ(winrec::LiveDCs(), 0);
    EXPECT_EQ(winrec::LiveFonts(), 0);
    EXPECT_EQ(winrec::LiveRegions(), 0);

    // Each Fail call makes only the next creation fail: the first scroll bar is refused and the
    // second succeeds.
    winrec::FailFonts(1);
    EXPECT_EQ(win::NewFont(-12, 400, 0, "x"), nullptr);
    winrec::FailScrollBars(1);
    win::Window other = winrec::NewHostWindow(0, 0, 10, 10);
    EXPECT_EQ(win::NewScrollBar(other, {0, 0, 16, 10}), nullptr);
    EXPECT_NE(win::NewScrollBar(other, {0, 0, 16, 10}), nullptr);
}

// For r, with top 10 and bottom 130: scrolling by 12 uncovers the strip 10..22 at the top; by -12,
// the strip 118..130 at the bottom; by 500, more than the height of 120, the whole rectangle.
TEST_F(WindowRecord, ScrollAreaUncoversTheStripTheRowsLeft) {
    win::Window host = winrec::NewHostWindow(0, 0, 300, 200);
    const win::Rect r{1, 10, 101, 130};
    win::Rect u{};
    win::ScrollArea(host, 12, r, &u);
    EXPECT_EQ(u.top, 10);
    EXPECT_EQ(u.bottom, 22);
    win::ScrollArea(host, -12, r, &u);
    EXPECT_EQ(u.top, 118);
    EXPECT_EQ(u.bottom, 130);
    win::ScrollArea(host, 500, r, &u);
    EXPECT_EQ(u.top, 10);
    EXPECT_EQ(u.bottom, 130);
    EXPECT_EQ(u.left, 1);
    EXPECT_EQ(u.right, 101);
    ASSERT_EQ(winrec::CountOps(winrec::Op::kScroll), 3);
    // Only scroll ops were recorded here, so index 1 is the second scroll, stored with its amount
    // -12.
    EXPECT_EQ(winrec::Ops()[1].y, -12);
}

TEST_F(WindowRecord, GeometryProceduresAndInput) {
    win::Window host = winrec::NewHostWindow(100, 50, 300, 200);
    win::Window bar = win::NewScrollBar(host, {200, 1, 216, 101});
    win::Rect wr = winrec::WindowRect(host);
    // The outer rectangle starts 4 to the left of the client origin (100, 50) and 23 above it.
    EXPECT_EQ(wr.left, 96);
    EXPECT_EQ(wr.top, 27);
    EXPECT_EQ(wr.bottom, 254);
    wr = winrec::WindowRect(bar);
    // The bar's screen position is the host origin plus its client rectangle: 100 + 200 = 300 and
    // 50 + 1 = 51.
    EXPECT_EQ(wr.left, 300);
    EXPECT_EQ(wr.top, 51);
    int32_t x = 310, y = 60;
    // 310 - 300 = 10 and 60 - 51 = 9.
    ASSERT_TRUE(win::ToClient(bar, &x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 9);

    // Subclassing: the new procedure is called, the old one is handed back.
    win::Proc old = win::SetWindowProc(host, reinterpret_cast<win::Proc>(&Doubling));
    EXPECT_EQ(winrec::Send(host, 21, 0, 0), 42);
    EXPECT_EQ(winrec::DefaultProcCalls(), 0);
    // The procedure handed back is the default one: it answers 0 and is counted as a call.
    EXPECT_EQ(win::CallProc(old, host, 21, 0, 0), 0);
    EXPECT_EQ(winrec::DefaultProcCalls(), 1);

    uint8_t keys[256];
    winrec::SetKey(win::kVkShift, true);
    ASSERT_TRUE(win::KeyboardState(keys));
    // A pressed key shows as 0x80 in the table, and a key that is not pressed shows as 0.
    EXPECT_EQ(keys[win::kVkShift], 0x80);
    EXPECT_EQ(keys[win::kVkControl], 0);
    winrec::SetKeyboardReadable(false);
    EXPECT_FALSE(win::KeyboardState(keys));

    // A release that shows after two polls and stays queued; the hook sees
    // every poll before it is answered.
    std::vector<int32_t> seen;
    winrec::OnMouseButtonPoll([&seen](int32_t poll) {
        seen.push_back(poll);
        winrec::SetCursorScreen(poll, 0);
    });
    winrec::QueueMouseButton(2);
    EXPECT_FALSE(win::MouseButtonWaiting());
    EXPECT_FALSE(win::MouseButtonWaiting());
    EXPECT_TRUE(win::MouseButtonWaiting());
    EXPECT_TRUE(win::MouseButtonWaiting());
    // Queuing -1 removes the waiting release, so the fifth poll answers false.
    winrec::QueueMouseButton(-1);
    EXPECT_FALSE(win::MouseButtonWaiting());
    EXPECT_EQ(winrec::MouseButtonPolls(), 5);
    EXPECT_EQ(seen, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    // The hook's last call, SetCursorScreen(4, 0), set the cursor position that CursorPos reads.
    ASSERT_TRUE(win::CursorPos(&x, &y));
    EXPECT_EQ(x, 4);
}

TEST_F(WindowRecord, ClipboardTakesTextOnlyWhenOpenWithAnOwner) {
    win::Window host = winrec::NewHostWindow(0, 0, 10, 10);
    const uint8_t text[] = {'j', 'o', 'e', 0, 'x'};
    ASSERT_TRUE(win::OpenClip(host));
    // All five bytes are taken, including the NUL at index 3.
    EXPECT_TRUE(win::ReplaceClipText(text, 5));
    win::CloseClip();
    EXPECT_TRUE(winrec::ClipboardHasText());
    EXPECT_EQ(winrec::ClipboardText(), "joe");  // as a CF_TEXT reader sees it

    ASSERT_TRUE(win::OpenClip(nullptr));
    EXPECT_FALSE(win::ReplaceClipText(text, 3));  // no owner: nothing taken, nothing emptied
    win::CloseClip();
    EXPECT_EQ(winrec::ClipboardText(), "joe");

    // With the clipboard made unopenable, OpenClip fails even when it has an owner.
    winrec::SetClipboardOpenable(false);
    EXPECT_FALSE(win::OpenClip(host));
}

using WindowRecordDeathTest = WindowRecord;

// Each call aborts with a message naming the kind of misuse: a released DC, a null handle, a
// handle of the wrong kind, a font still selected, a DC released on a window that did not get it,
// or closing a clipboard that is not open.
TEST_F(WindowRecordDeathTest, StaleForeignAndNullHandlesAbort) {
    win::Window host = winrec::NewHostWindow(0, 0, 10, 10);
    win::DC dc = win::GetWindowDC(host);
    win::ReleaseWindowDC(host, dc);
    EXPECT_DEATH(win::FillWhite(dc, {0, 0, 1, 1}), "device context already released");
    EXPECT_DEATH(win::SetWindowData(nullptr, nullptr), "null window");
    EXPECT_DEATH(win::SetScroll(host, {0, 0, 0, 0}, false), "not a scroll bar");
    EXPECT_DEATH(win::SetWindowProc(host, nullptr), "null window procedure");
    EXPECT_DEATH(win::DeleteRegion(dc), "not a region");
    win::DC live = win::GetWindowDC(host);
    win::Font font = win::NewFont(-10, 400, 0, "f");
    win::SelectFont(live, font);
    EXPECT_DEATH(win::DeleteFont(font), "still selected");
    win::Window other = winrec::NewHostWindow(0, 0, 10, 10);
    EXPECT_DEATH(win::ReleaseWindowDC(other, live), "another window");
    EXPECT_DEATH(win::CloseClip(), "not open");
}

}  // namespace
#endif  // _WIN32
