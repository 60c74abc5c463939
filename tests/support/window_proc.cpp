/*
 * Subclasses a window the way another component would, and wraps reading its procedure, sending it
 * messages and setting clipboard text, over the real window system on Windows and the recorder
 * elsewhere. A Component takes a free slot of a fixed table of four, installs that slot's
 * procedure, and records the one it displaced so its procedure can forward every message there and
 * count it. Remove puts that procedure back while the window lives, and the destructor frees the
 * slot.
 */
#include "support/window_proc.h"

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#else
#include "platform/window_record.h"
#endif

namespace testwindows {
namespace {

// The components' procedures: one per slot, each forwarding to what its
// component found (a procedure cannot carry its component).
struct Slot {
    bool used = false;
    void* window = nullptr;
    void* found = nullptr;
    int32_t messages = 0;
};
// Shared by every Component; a slot is free while used is false, and only the destructor clears
// it.
Slot gSlots[4];

// The template argument fixes which slot each procedure reads, so the four instantiations in
// kProcs map one to one onto gSlots.
template <int N>
#ifdef _WIN32
LRESULT CALLBACK ComponentProc(HWND w, UINT message, WPARAM wParam, LPARAM lParam) {
    ++gSlots[N].messages;
    return CallWindowProcA(reinterpret_cast<WNDPROC>(gSlots[N].found), w, message, wParam, lParam);
}
#else
intptr_t VANDU_STDCALL ComponentProc(win::Window w, uint32_t message, uintptr_t wParam,
                                     intptr_t lParam) {
    ++gSlots[N].messages;
    return win::CallProc(gSlots[N].found, w, message, wParam, lParam);
}
#endif

void* const kProcs[4] = {reinterpret_cast<void*>(&ComponentProc<0>),
                         reinterpret_cast<void*>(&ComponentProc<1>),
                         reinterpret_cast<void*>(&ComponentProc<2>),
                         reinterpret_cast<void*>(&ComponentProc<3>)};

void* SetProc(void* window, void* proc) {
#ifdef _WIN32
    return reinterpret_cast<void*>(SetWindowLongPtrA(static_cast<HWND>(window), GWLP_WNDPROC,
                                                     reinterpret_cast<LONG_PTR>(proc)));
#else
    return win::SetWindowProc(window, proc);
#endif
}

}  // namespace

Component::Component(void* window) : slot_(-1), window_(window), found_(nullptr) {
    // Picks the lowest free slot; with all four taken slot_ stays -1, the window is left untouched
    // and Messages reports 0.
    for (int32_t i = 0; i < 4 && slot_ < 0; ++i)
        if (!gSlots[i].used) slot_ = i;
    if (slot_ < 0) return;
    Slot& s = gSlots[slot_];
    s = Slot{true, window, nullptr, 0};
    // Its procedure may run as soon as it is in place.
    s.found = CurrentProc(window);
    found_ = SetProc(window, kProcs[slot_]);
    // Replaces the earlier read with what SetProc reports it displaced, which Remove restores.
    s.found = found_;
}

Component::~Component() {
    Remove();
    if (slot_ >= 0) gSlots[slot_].used = false;
}

void Component::Remove() {
    if (slot_ < 0 || !window_) return;
#ifdef _WIN32
    const bool live = IsWindow(static_cast<HWND>(window_)) != 0;
#else
    const bool live = winrec::IsLive(window_);
#endif
    // A destroyed window is not touched; window_ is cleared either way, so a second Remove, as the
    // destructor makes, does nothing.
    if (live) SetProc(window_, found_);
    window_ = nullptr;
}

int32_t Component::Messages() const { return slot_ >= 0 ? gSlots[slot_].messages : 0; }

void* CurrentProc(void* window) {
#ifdef _WIN32
    return reinterpret_cast<void*>(GetWindowLongPtrA(static_cast<HWND>(window), GWLP_WNDPROC));
#else
    const winrec::WindowState* s = winrec::State(window);
    return s ? s->proc : nullptr;
#endif
}

intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
#ifdef _WIN32
    return SendMessageA(static_cast<HWND>(window), message, wParam, lParam);
#else
    return winrec::Send(window, message, wParam, lParam);
#endif
}

void SetClipboardText(const std::string& text) {
#ifdef _WIN32
    if (!OpenClipboard(nullptr)) return;
    EmptyClipboard();
    // The buffer includes the NUL; once SetClipboardData accepts it the clipboard owns it,
    // otherwise it is freed here.
    if (HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
        char* p = static_cast<char*>(GlobalLock(h));
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(h);
        if (!SetClipboardData(CF_TEXT, h)) GlobalFree(h);
    }
    CloseClipboard();
#else
    winrec::SetClipboardText(text);
#endif
}

}  // namespace testwindows
