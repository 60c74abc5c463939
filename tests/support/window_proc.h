// The current window procedure of a window, as the window system holds it:
// the real one under Windows, the recorder's natively.
#pragma once
#include <cstdint>
#include <string>

namespace testwindows {

// Another component of the host's process that subclasses a window as such
// components do: it puts its procedure in front, forwards every message to
// the procedure it found, and lets go by putting that one back. Up to four
// at a time.
class Component {
public:
    explicit Component(void* window);
    // Lets go when it has not yet and its window is still there.
    ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    // Puts back the procedure it found (nothing once the window is gone).
    void Remove();
    void* Found() const { return found_; }
    // Messages that reached its procedure.
    int32_t Messages() const;

private:
    int32_t slot_;
    void* window_;
    void* found_;
};

void* CurrentProc(void* window);
// Sends a message to the window's current procedure (SendMessage).
intptr_t SendToWindow(void* window, uint32_t message, uintptr_t wParam, intptr_t lParam);
// Puts a known CF_TEXT text on the clipboard (the host reads it back).
void SetClipboardText(const std::string& text);

}  // namespace testwindows
