// The window procedure of host windows that carry list areas: scroll-bar
// requests of an area's scroll bar go to scrolling, everything else to the
// procedure the window had before. It stays a pass-through for as long as a
// window's chain leads into it, with or without areas and an instance.
#include "area/area.h"
#include "area/area_internal.h"
#include "area/subclassed.h"
#include "area/window_chain.h"
#include "entry/globals.h"

namespace {

intptr_t PassOn(win::Proc proc, win::Window window, uint32_t message, uintptr_t wParam,
                intptr_t lParam) {
    // Never back into this procedure: that would recurse without end. A
    // window with no recorded procedure gets the system's default answers.
    if (!proc || proc == reinterpret_cast<win::Proc>(&WndProc))
        return win::DefaultProc(window, message, wParam, lParam);
    return win::CallProc(proc, window, message, wParam, lParam);
}

}  // namespace

extern "C" intptr_t VANDU_STDCALL WndProc(win::Window window, uint32_t message, uintptr_t wParam,
                                          intptr_t lParam) {
    const win::Proc previous = chain::Previous(window);
    if (message == win::kMsgNcDestroy) {
        // The window's last message: nothing of it may be used afterwards,
        // and its handle may name another window later.
        ForgetWindow(window);
        chain::Forget(window);
        return PassOn(previous, window, message, wParam, lParam);
    }
    AreaRec* a = message == win::kMsgVScroll
                     ? GetAreaForWindow(window, reinterpret_cast<win::Window>(lParam))
                     : nullptr;
    if (!a) {
        // A window that no longer carries areas, and whose procedure is
        // WndProc again (the component that subclassed it later has let
        // go), leaves the chain at its next message.
        if (!subclassed::OnWindow(gGlobsPtr, window)) chain::Leave(window);
        return PassOn(previous, window, message, wParam, lParam);
    }

    Globals* g = gGlobsPtr;
    g->curArea = a;
    g->eventTick = win::MessageTime();
    // A reload or an edit may have replaced the line buffer since the area's
    // last message: catch up before reading it.
    SyncAreaToList(a, g->curList);
    // After a re-initialisation the area has forgotten its window until the
    // next press; the request came through this one.
    if (!a->hostWindow) a->hostWindow = window;

    area::WorkDC dc(a->hostObj);
    ScrollRequest(g, static_cast<int32_t>(wParam & 0xFFFF), static_cast<int32_t>((wParam >> 16) & 0xFFFF));
    return 0;
}
