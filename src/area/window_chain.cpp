#include "area/window_chain.h"

#include <cstdint>

#include "area/area.h"

namespace chain {
namespace {

// As many windows as the instance can attach areas to, with room for those
// that only pass through.
constexpr int32_t kMaxWindows = 256;

struct Link {
    win::Window window;
    win::Proc previous;
};

Link gLinks[kMaxWindows];
int32_t gCount = 0;

win::Proc Ours() { return reinterpret_cast<win::Proc>(&WndProc); }

int32_t Find(win::Window window) {
    for (int32_t i = 0; i < gCount; ++i)
        if (gLinks[i].window == window) return i;
    return -1;
}

void Drop(int32_t i) {
    gLinks[i] = gLinks[--gCount];
}

// Puts the recorded procedure back when the window's is still WndProc.
bool Unhook(int32_t i) {
    if (win::CurrentProc(gLinks[i].window) != Ours()) return false;
    win::SetWindowProc(gLinks[i].window, gLinks[i].previous);
    Drop(i);
    return true;
}

}  // namespace

win::Proc Enter(win::Window window) {
    if (!window) return nullptr;
    const int32_t i = Find(window);
    if (i >= 0) return gLinks[i].previous;
    if (gCount >= kMaxWindows) return nullptr;
    const win::Proc previous = win::SetWindowProc(window, Ours());
    // A failed call returns null; WndProc itself would pass every message
    // back to itself.
    if (!previous || previous == Ours()) {
        if (previous) win::SetWindowProc(window, previous);
        return nullptr;
    }
    gLinks[gCount++] = Link{window, previous};
    return previous;
}

win::Proc Previous(win::Window window) {
    const int32_t i = window ? Find(window) : -1;
    return i >= 0 ? gLinks[i].previous : nullptr;
}

void Leave(win::Window window) {
    const int32_t i = window ? Find(window) : -1;
    if (i >= 0) Unhook(i);
}

bool LeaveAll() {
    for (int32_t i = gCount - 1; i >= 0; --i) Unhook(i);
    return gCount > 0;
}

void Forget(win::Window window) {
    const int32_t i = window ? Find(window) : -1;
    if (i >= 0) Drop(i);
}

}  // namespace chain
