// List areas on host windows that other components subclass too, closed in
// any order, in a host that runs all day: the window's chain stays whole and
// answers as before, nothing of a gone window is used, and every window-system
// object the list window makes is released. Through the core linked into
// this program (its test build counts those objects), natively over the
// recording window layer and under Wine with real windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "area/area.h"
#include "area/arearec.h"
#include "entry/entry.h"
#include "host.h"
#include "host/callbacks.h"
#include "host/hostobj.h"
#include "host/memory.h"
#include "platform/window_counts.h"
#include "support/files.h"
#include "support/linked_host.h"
#include "support/window_proc.h"
#ifndef _WIN32
#include "platform/window_record.h"
#endif

using testwindows::Component;
using testwindows::CurrentProc;
using testwindows::SendToWindow;
using vhost::Arg;
using Closing = vhost::Host::Closing;

namespace {

constexpr uint32_t kGetTextLength = 0x000E;  // WM_GETTEXTLENGTH
constexpr int32_t kLines = 60;

void* Ours() { return reinterpret_cast<void*>(&WndProc); }

class SharedWindow : public ::testing::Test {
protected:
    void SetUp() override {
        wincount::Reset();
        blocks_ = LiveXPBlocks();
        std::string bytes;
        for (int i = 1; i <= kLines; ++i) {
            char line[40];
            std::snprintf(line, sizeof line, "%05d %-10s City \r\n", i, i % 2 ? "MARTIN" : "ADAMS");
            bytes += line;
        }
        testfiles::WriteBytes(Path(), bytes);
        host_ = linkedhost::New();
        host_->Load();
        ASSERT_EQ(0, LoadList());
    }
    void TearDown() override {
        host_.reset();
        // Everything made was released, the instance's clip region too.
        for (int k = 0; k < wincount::kKinds; ++k) {
            const auto kind = static_cast<wincount::Kind>(k);
            EXPECT_EQ(wincount::MadeOf(kind), wincount::ReleasedOf(kind)) << "kind " << k;
        }
        EXPECT_EQ(blocks_, LiveXPBlocks());
    }

    std::string Path() const { return dir_.File("nums.txt"); }
    int16_t LoadList() {
        return host_->Call("LoadList", {Arg::Text("nums"), Arg::Text(Path()), Arg::Num(1), Arg::Num(1)})
            .Status();
    }
    int32_t Place(int32_t window, int32_t top, bool withClick = false) {
        std::vector<Arg> params = {Arg::Text("nums"), Arg::Num(40), Arg::Num(1), Arg::Num(5),
                                   Arg::Text("pick"), Arg::Text("dclk")};
        if (withClick) params.push_back(Arg::Text("clk"));
        return host_->PlaceArea(window, 10, top, 300, top + 120, params);
    }
    // A window with a shown area attached to it: its handle.
    void* ShownWindow(int32_t* window, int32_t* area) {
        *window = host_->OpenWindow(320, 300);
        *area = Place(*window, 10);
        host_->PaintWindow(*window);
        return host_->WindowHandle(*window);
    }
    int16_t Status(const std::string& function) {
        return host_->Call(function, {Arg::Text("nums")}).Status();
    }

    testfiles::TempDir dir_;
    std::unique_ptr<vhost::Host> host_;
    int32_t blocks_ = 0;
};

// Whatever order the list window's areas and a later component let go in,
// the window ends with the procedure it had, answering as it did; while a
// component sits in front, the list window stays in the chain and passes on.
TEST_F(SharedWindow, ComponentAfterTheListWindowKeepsTheChainWhole) {
    for (int order = 0; order < 3; ++order) {
        SCOPED_TRACE(order);
        const int32_t w = host_->OpenWindow(320, 300);
        void* handle = host_->WindowHandle(w);
        const intptr_t answer = SendToWindow(handle, kGetTextLength, 0, 0);
        Component own(handle);  // the window's own procedure, as the list window finds it
        const int32_t area = Place(w, 10);
        host_->PaintWindow(w);
        ASSERT_EQ(Ours(), CurrentProc(handle));
        Component later(handle);
        EXPECT_EQ(Ours(), later.Found());
        ASSERT_TRUE(host_->SendScroll(area, 1));  // through the component to the area
        EXPECT_EQ(1, host_->StateOfArea(area).topLine);

        if (order == 0) {
            // The last area goes first: the component stays in front.
            host_->DestroyArea(area);
            EXPECT_NE(Ours(), CurrentProc(handle));
            later.Remove();  // puts back what it found, WndProc
        } else if (order == 1) {
            later.Remove();
            host_->DestroyArea(area);
        } else {
            // The window closes with the component still in front.
            host_->CloseWindow(w);
            EXPECT_EQ(nullptr, GetProcForWindow(handle));
            continue;
        }
        const int32_t seen = own.Messages();
        EXPECT_EQ(answer, SendToWindow(handle, kGetTextLength, 0, 0));
        EXPECT_EQ(seen + 1, own.Messages());
        EXPECT_NE(Ours(), CurrentProc(handle));  // out of the chain by now
        EXPECT_EQ(nullptr, GetProcForWindow(handle));
        own.Remove();
        host_->CloseWindow(w);
    }
}

// Unloaded while a component sits in front of the list window: the window
// keeps answering through it, the library stays loaded, and a new load
// attaches the area again without subclassing the window twice.
TEST_F(SharedWindow, UnloadWithAComponentInFrontKeepsTheWindowAnswering) {
    int32_t w = 0, area = 0;
    void* handle = ShownWindow(&w, &area);
    const void* original = GetProcForWindow(handle);
    ASSERT_NE(nullptr, original);
    Component later(handle);
    host_->Send(kMsgUnload);
#ifndef _WIN32
    EXPECT_TRUE(winrec::LibraryPinned());
#endif
    EXPECT_EQ(original, GetProcForWindow(handle));
    const intptr_t answer = SendToWindow(handle, kGetTextLength, 0, 0);
    void* front = CurrentProc(handle);
    EXPECT_NE(Ours(), front);

    // The row of the window outlived the instance: attached again, the area
    // does not put WndProc in front of the component.
    host_->Load();
    ASSERT_EQ(0, LoadList());
    host_->PaintWindow(w);
    EXPECT_EQ(front, CurrentProc(handle));
    ASSERT_TRUE(host_->SendScroll(area, 3));
    EXPECT_GT(host_->StateOfArea(area).topLine, 0);
    later.Remove();
    host_->DestroyArea(area);
    EXPECT_EQ(original, CurrentProc(handle));
    EXPECT_EQ(answer, SendToWindow(handle, kGetTextLength, 0, 0));
}

// A second load message keeps the instance with its lists and shown areas,
// takes the host's new application window, looks its variables up again,
// registers the atom again and reports 0.
TEST_F(SharedWindow, SecondLoadKeepsTheInstanceItsListsAndAreas) {
    int32_t w = 0, area = 0;
    ShownWindow(&w, &area);
    const uint32_t atom = host_->Atom("VANDU");
    const int32_t blocks = LiveXPBlocks();
    const int32_t regions = wincount::MadeOf(wincount::kRegion);
    host_->Variable("st") = vhost::Value::Num(-1);
    host_->ClearRequestLog();
    host_->Load({Arg::Var("st")});
    const std::vector<int32_t>& log = host_->RequestLog();
    EXPECT_EQ(2, std::count(log.begin(), log.end(), kReqGetFldRef));
    EXPECT_EQ(1, std::count(log.begin(), log.end(), kReqExtensionInfo));
    EXPECT_EQ(0, host_->Variable("st").number);
    EXPECT_EQ(atom, host_->Atom("VANDU"));
    EXPECT_EQ(blocks, LiveXPBlocks());
    EXPECT_EQ(regions, wincount::MadeOf(wincount::kRegion));
    EXPECT_EQ(kLines, host_->Call("LineCount", {Arg::Text("nums")}).value.number);
    EXPECT_TRUE(host_->SendScroll(area, 1));
    EXPECT_EQ(1, host_->StateOfArea(area).topLine);
    EXPECT_EQ(12, Status("UnloadList"));  // still shown

    // The new application window owns what Ctrl+C copies when the area has
    // no window of its own.
    const int32_t app = host_->OpenWindow(50, 50);
    host_->Send(kMsgLoad, nullptr,
                static_cast<uint32_t>(reinterpret_cast<uintptr_t>(host_->WindowHandle(app))));
    uint8_t* rec = static_cast<uint8_t*>(host_->ObjectRecord(area));
    WriteAt<void*>(rec, hostobj::kDrawWindow, nullptr);
    host_->ReinitArea(area);  // forgets its window
    testwindows::SetClipboardText("before");
    ASSERT_TRUE(host_->SendKey(area, 'c', false, true));
    std::string text;
    ASSERT_TRUE(host_->ClipboardText(&text));
    EXPECT_EQ("00001 MARTIN     City", text);
    WriteAt<void*>(rec, hostobj::kDrawWindow, host_->WindowHandle(w));
}

// A window destroyed before its areas' destroy messages: they forget it and
// their scroll bars at its last message, so their late destroy touches no
// dead handle, the list can go, and a host that never sends them does not
// fill the record of attached areas.
TEST_F(SharedWindow, WindowDestroyedBeforeItsAreasIsForgotten) {
    const int32_t w = host_->OpenWindow(320, 300);
    const int32_t first = Place(w, 10), second = Place(w, 140);
    host_->PaintWindow(w);
    ASSERT_TRUE(host_->StateOfArea(second).hasScrollBar);
    void* handle = host_->WindowHandle(w);
    host_->CloseWindow(w, Closing::kWindowFirst);
    EXPECT_EQ(nullptr, GetProcForWindow(handle));
    EXPECT_EQ(wincount::MadeOf(wincount::kScrollBar), wincount::ReleasedOf(wincount::kScrollBar));
    EXPECT_TRUE(host_->StateOfArea(first).hasRecord);
    host_->DestroyArea(first);
    host_->DestroyArea(second);
    EXPECT_FALSE(host_->StateOfArea(second).hasRecord);

    // 200 windows whose areas are never destroyed while they last: a new one
    // still gets its scroll bar.
    for (int i = 0; i < 200; ++i) {
        const int32_t gone = host_->OpenWindow(320, 150);
        Place(gone, 10);
        host_->PaintWindow(gone);
        host_->CloseWindow(gone, Closing::kWindowFirst);
    }
    int32_t last = 0, area = 0;
    ShownWindow(&last, &area);
    EXPECT_TRUE(host_->StateOfArea(area).hasScrollBar);
    host_->CloseWindow(last);
    EXPECT_EQ(0, Status("UnloadList"));
}

// The device context the work took is the one released, even when the host
// hands the object its own meanwhile; with no window to own it, Ctrl+C
// leaves the clipboard as it was.
TEST_F(SharedWindow, WorkDcAndCopyTakeOnlyWhatTheyMayRelease) {
    const int32_t w = host_->OpenWindow(320, 300);
    const int32_t area = Place(w, 10, true);
    host_->PaintWindow(w);
    uint8_t* rec = static_cast<uint8_t*>(host_->ObjectRecord(area));
    void* handle = host_->WindowHandle(w);
    void* hostDC = nullptr;
    host_->OnProcedure([&](const std::string& name) {
        if (name != "clk" || hostDC) return;
        hostDC = win::GetWindowDC(handle);
        WriteAt<void*>(rec, hostobj::kDrawDC, hostDC);
    });
    ASSERT_TRUE(host_->SendKey(area, 18));  // down: the click procedure runs
    ASSERT_NE(nullptr, hostDC);
    // The work released its own; the host's is still the object's, and the
    // host releases it (TearDown counts every DC released once).
    EXPECT_EQ(hostDC, ReadAt<void*>(rec, hostobj::kDrawDC));
    WriteAt<void*>(rec, hostobj::kDrawDC, nullptr);
    win::ReleaseWindowDC(handle, hostDC);
    host_->OnProcedure(nullptr);

    // Neither the area nor the object nor the host names a window.
    WriteAt<void*>(rec, hostobj::kDrawWindow, nullptr);
    WriteAt<void*>(rec, hostobj::kObjWindow, nullptr);
    host_->ReinitArea(area);
    testwindows::SetClipboardText("before");
    ASSERT_TRUE(host_->SendKey(area, 'c', false, true));
    std::string text;
    ASSERT_TRUE(host_->ClipboardText(&text));
    EXPECT_EQ("before", text);
    WriteAt<void*>(rec, hostobj::kDrawWindow, handle);
    WriteAt<void*>(rec, hostobj::kObjWindow, handle);
}

// A host's day: 300 windows of two areas each, painted, scrolled, keyed,
// searched by typing, copied from, their list reloaded under them, closed in
// every order, some with a component in front. Every object made is
// released (TearDown) and the scroll bars are gone already when the windows
// are.
TEST_F(SharedWindow, SoakOfThreeHundredWindowsReleasesEverything) {
    for (int i = 0; i < 300; ++i) {
        const int32_t w = host_->OpenWindow(320, 300);
        const int32_t a = Place(w, 10, i % 2 == 0), b = Place(w, 140);
        host_->PaintWindow(w);
        void* handle = host_->WindowHandle(w);
        std::unique_ptr<Component> later;
        if (i % 5 == 0) later = std::make_unique<Component>(handle);
        host_->SendScroll(a, 3);
        host_->SendKey(b, 18);
        host_->SendKey(a, 'm');
        host_->SendKey(a, 'a');
        host_->SendKey(b, 'c', false, true);
        if (i % 10 == 0) {
            ASSERT_EQ(0, LoadList());
        }
        host_->PaintWindow(w);
        switch (i % 3) {
            case 0:
                host_->CloseWindow(w);
                break;
            case 1:
                host_->DestroyArea(b);
                if (later) later->Remove();
                host_->CloseWindow(w, Closing::kWindowFirst);
                host_->DestroyArea(a);
                break;
            default:
                host_->CloseWindow(w, Closing::kWindowFirst);
                host_->DestroyArea(a);
                host_->DestroyArea(b);
                break;
        }
        EXPECT_EQ(nullptr, GetProcForWindow(handle));
        ASSERT_EQ(wincount::MadeOf(wincount::kScrollBar), wincount::ReleasedOf(wincount::kScrollBar))
            << "window " << i;
    }
    EXPECT_EQ(0, Status("UnloadList"));
}

}  // namespace
