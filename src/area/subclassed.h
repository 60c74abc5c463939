// The instance's record of the areas attached to host windows: one row per
// area shown with a scroll bar, with the window it was attached on. The
// window procedure, the destroy request, a window's last message and the
// unload of the external ask here which area owns a scroll bar and which
// areas a window carries; a list's subscribers are only the list's record of
// the areas that show it. The procedures of the windows are kept by the
// library (area/window_chain.h), since they outlive the instance.
#pragma once
#include "entry/globals.h"
#include "platform/window.h"

namespace subclassed {

// No room for another row: the area is then not attached, and its next
// paint tries again.
bool Full(const Globals* g);
// Records an attached area with its hostWindow, and the list that took it as
// a subscriber (null when none did). The caller checks Full.
void Add(Globals* g, AreaRec* a, const ListRec* subscribedTo);
// Takes the area's row out and returns it; all zero when it had none.
SubclassedArea Remove(Globals* g, const AreaRec* a);
// The row of the area whose scroll bar scrollWindow is on window, or null.
const SubclassedArea* OfScrollBar(const Globals* g, win::Window window, win::Window scrollWindow);
// The first row of an area attached on window, or null when it carries none.
const SubclassedArea* OnWindow(const Globals* g, win::Window window);

}  // namespace subclassed
