// The list window's place in the procedure chains of the host windows it has
// subclassed: one row per window, with the procedure the window had before
// WndProc took its place. The rows belong to the library, not to an
// instance: a window whose procedure leads into WndProc (directly, or
// through a component that subclassed the window later and forwards to what
// it found) reaches its own procedure again through them, whether or not the
// external is loaded and however its areas and components come and go.
#pragma once
#include "platform/window.h"

namespace chain {

// Puts WndProc in front of the window's procedure, unless it is in the
// window's chain already. The procedure WndProc passes the window's messages
// to; null when the window cannot be taken (no room for its row, or the
// system refused).
win::Proc Enter(win::Window window);
// The procedure recorded for the window; null when it has no row.
win::Proc Previous(win::Window window);
// No area needs the window any more. When its procedure is still WndProc,
// the recorded one is put back and the row goes; otherwise a component
// subclassed the window later and may forward to WndProc, which therefore
// stays in the chain as a pass-through and keeps the row.
void Leave(win::Window window);
// Leave for every window; true when a window still leads into the library.
bool LeaveAll();
// The window's last message (WM_NCDESTROY): its row goes.
void Forget(win::Window window);

}  // namespace chain
