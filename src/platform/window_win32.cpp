// Win32 body of the window layer: each function is the USER or GDI call
// that window.h names. Test builds count the objects made and released.
#include <windows.h>

#include <cstring>

#include "platform/module.h"
#include "platform/window.h"
#include "platform/window_counts.h"

namespace win {
namespace {
// W, D, R and FromRECT only recast handles and copy the four edges field by field, so Rect and
// RECT must keep the same left, top, right and bottom meaning.
inline HWND W(Window w) { return static_cast<HWND>(w); }
inline HDC D(DC dc) { return static_cast<HDC>(dc); }
inline RECT R(const Rect& r) { return RECT{r.left, r.top, r.right, r.bottom}; }
inline Rect FromRECT(const RECT& r) { return Rect{r.left, r.top, r.right, r.bottom}; }
}  // namespace

DC GetWindowDC(Window w) {
    // GetDC returns null on failure, so only a DC that was really obtained is counted, and each
    // count can meet one release in ReleaseWindowDC.
    HDC dc = GetDC(W(w));
    if (dc) wincount::Made(wincount::kDC);
    return dc;
}

void ReleaseWindowDC(Window w, DC dc) {
    // ReleaseDC returns zero when it did not release the DC, and then nothing is counted as
    // released.
    if (ReleaseDC(W(w), D(dc))) wincount::Released(wincount::kDC);
}

Font NewFont(int32_t height, int32_t weight, uint8_t pitchAndFamily, const char* face) {
    LOGFONTA lf;
    // Zeroing first leaves every LOGFONT field not set below at zero, and leaves the face name
    // NUL-terminated and empty when face is null.
    std::memset(&lf, 0, sizeof lf);
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfPitchAndFamily = pitchAndFamily;
    if (face) {
        // LF_FACESIZE - 1 characters at most; the memset left the NUL.
        const size_t n = strnlen(face, LF_FACESIZE - 1);
        // A 40-character face copies only its first 31 bytes, and byte 31 stays the NUL from the
        // memset.
        std::memcpy(lf.lfFaceName, face, n);
    }
    HFONT font = CreateFontIndirectA(&lf);
    if (font) wincount::Made(wincount::kFont);
    return font;
}

void DeleteFont(Font f) {
    // A null font is skipped, and the count drops only when DeleteObject succeeds.
    if (f && DeleteObject(static_cast<HFONT>(f))) wincount::Released(wincount::kFont);
}

// SelectObject returns the font the DC held before, or null on failure, so a caller can select it
// back.
Font SelectFont(DC dc, Font f) { return SelectObject(D(dc), static_cast<HFONT>(f)); }

bool MeasureFont(DC dc, FontMetrics* out) {
    TEXTMETRICA tm;
    // On failure out is left untouched; out must not be null.
    if (!GetTextMetricsA(D(dc), &tm)) return false;
    out->height = tm.tmHeight;
    out->descent = tm.tmDescent;
    out->externalLeading = tm.tmExternalLeading;
    out->aveCharWidth = tm.tmAveCharWidth;
    return true;
}

uint32_t TextColour(DC dc) { return GetTextColor(D(dc)); }
// Each setter returns the value it replaced, so a caller can restore the DC's earlier colour or
// alignment.
uint32_t SetTextColour(DC dc, uint32_t colour) { return SetTextColor(D(dc), colour); }
uint32_t SetBackColour(DC dc, uint32_t colour) { return SetBkColor(D(dc), colour); }
uint32_t SetTextAlignment(DC dc, uint32_t align) { return SetTextAlign(D(dc), align); }
uint32_t SystemColour(int32_t index) { return GetSysColor(index); }

void FillWhite(DC dc, const Rect& r) {
    const RECT rc = R(r);
    // Stock brushes are not deleted, so no count is kept here, unlike FillSolid.
    FillRect(D(dc), &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}

void FrameBlack(DC dc, const Rect& r) {
    const RECT rc = R(r);
    FrameRect(D(dc), &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

void FillSolid(DC dc, const Rect& r, uint32_t colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    if (!brush) return;
    wincount::Made(wincount::kBrush);
    const RECT rc = R(r);
    FillRect(D(dc), &rc, brush);
    // The brush is made and deleted within this call, so its made and released counts stay paired
    // unless DeleteObject fails.
    if (DeleteObject(brush)) wincount::Released(wincount::kBrush);
}

void TextRun(DC dc, int32_t x, int32_t y, const uint8_t* bytes, int32_t n) {
    // Negative lengths stop here, before TextOutA; a length of zero draws nothing.
    if (n < 0) return;
    TextOutA(D(dc), x, y, reinterpret_cast<LPCSTR>(bytes), n);
}

Region NewRegion() {
    // The region starts empty at 0,0,0,0; SetRegionRect gives it its shape later.
    HRGN rgn = CreateRectRgn(0, 0, 0, 0);
    if (rgn) wincount::Made(wincount::kRegion);
    return rgn;
}

void DeleteRegion(Region rgn) {
    if (rgn && DeleteObject(static_cast<HRGN>(rgn))) wincount::Released(wincount::kRegion);
}

void SetRegionRect(Region rgn, const Rect& r) {
    // SetRectRgn reshapes the existing region, so the handle and its count stay the same.
    SetRectRgn(static_cast<HRGN>(rgn), r.left, r.top, r.right, r.bottom);
}

// GDI clips with a copy of the region, so the region can be reshaped or deleted afterwards.
void SelectClip(DC dc, Region rgn) { SelectClipRgn(D(dc), static_cast<HRGN>(rgn)); }

int32_t VScrollWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// The list window makes no other windows: every window it destroys or
// forgets is a scroll bar.
Window NewScrollBar(Window parent, const Rect& r) {
    // The edges become a position and a size: left 310 and right 330 give a bar 20 pixels wide.
    HWND bar = CreateWindowExA(0, "SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, r.left,
                               r.top, r.right - r.left, r.bottom - r.top, W(parent), nullptr,
                               static_cast<HINSTANCE>(hInstLib), nullptr);
    if (bar) wincount::Made(wincount::kScrollBar);
    return bar;
}

void DestroyWin(Window w) {
    if (DestroyWindow(W(w))) wincount::Released(wincount::kScrollBar);
}

void ForgetWin(Window w) {
    // Counts the release of a scroll bar that the system has already destroyed, for example
    // together with its parent; a live window or a null one counts nothing.
    if (w && !IsWindow(W(w))) wincount::Released(wincount::kScrollBar);
}

void SetWindowData(Window w, void* data) {
    SetWindowLongPtrA(W(w), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(data));
}

void SetScroll(Window bar, const ScrollState& s, bool redraw) {
    SCROLLINFO si;
    si.cbSize = sizeof si;
    // With SIF_DISABLENOSCROLL the bar is greyed rather than hidden when its range leaves nothing
    // to scroll.
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = s.min;
    si.nMax = s.max;
    si.nPage = static_cast<UINT>(s.page);
    si.nPos = s.pos;
    si.nTrackPos = 0;
    SetScrollInfo(W(bar), SB_CTL, &si, redraw);
}

int32_t ScrollPos(Window bar) { return GetScrollPos(W(bar), SB_CTL); }

// The :: is needed because this function's own name would otherwise hide the Win32 SetScrollPos
// inside namespace win.
void SetScrollPos(Window bar, int32_t pos, bool redraw) { ::SetScrollPos(W(bar), SB_CTL, pos, redraw); }

void MoveWin(Window w, const Rect& r, bool repaint) {
    // The edges become a position and a size, as in NewScrollBar.
    MoveWindow(W(w), r.left, r.top, r.right - r.left, r.bottom - r.top, repaint);
}

void InvalidateArea(Window w, const Rect& r, bool erase) {
    const RECT rc = R(r);
    InvalidateRect(W(w), &rc, erase);
}

void ValidateArea(Window w, const Rect& r) {
    const RECT rc = R(r);
    ValidateRect(W(w), &rc);
}

void ScrollArea(Window w, int32_t dy, const Rect& r, Rect* uncovered) {
    const RECT rc = R(r);
    RECT left = {0, 0, 0, 0};
    // r is both the scroll rectangle and the clip rectangle, so only pixels inside r move. No
    // SW_INVALIDATE flag is passed, so the strip left behind is only reported: with dy = -16 it is
    // the bottom 16 rows of r, which the caller must paint.
    ScrollWindowEx(W(w), 0, dy, &rc, &rc, nullptr, &left, 0);
    if (uncovered) *uncovered = FromRECT(left);
}

// In the 32-bit build SetWindowLongPtrA is SetWindowLongA.
Proc SetWindowProc(Window w, Proc p) {
    // Returns the procedure that was in front before, so that it can be set back later.
    return reinterpret_cast<Proc>(
        SetWindowLongPtrA(W(w), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(p)));
}

Proc CurrentProc(Window w) {
    return reinterpret_cast<Proc>(GetWindowLongPtrA(W(w), GWLP_WNDPROC));
}

intptr_t CallProc(Proc p, Window w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    // CallWindowProcA is used instead of calling p directly, because a value read from
    // GWLP_WNDPROC need not be a plain function address.
    return CallWindowProcA(reinterpret_cast<WNDPROC>(p), W(w), message,
                           static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

intptr_t DefaultProc(Window w, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return DefWindowProcA(W(w), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam));
}

// The module that holds this code, found by an address inside it.
bool PinLibrary() {
    HMODULE self = nullptr;
    // GET_MODULE_HANDLE_EX_FLAG_PIN keeps the module loaded until the process ends, whatever
    // FreeLibrary calls follow; the result says whether the pin took hold.
    return GetModuleHandleExA(
               GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
               reinterpret_cast<LPCSTR>(&PinLibrary), &self) != 0;
}

uint32_t MessageTime() { return static_cast<uint32_t>(GetMessageTime()); }

bool CursorPos(int32_t* x, int32_t* y) {
    POINT pt;
    // On failure *x and *y are left unchanged.
    if (!GetCursorPos(&pt)) return false;
    *x = pt.x;
    *y = pt.y;
    return true;
}

bool ToClient(Window w, int32_t* x, int32_t* y) {
    // x and y are both input and output: screen coordinates go in and client coordinates come out,
    // and on failure they are left unchanged.
    POINT pt = {*x, *y};
    if (!ScreenToClient(W(w), &pt)) return false;
    *x = pt.x;
    *y = pt.y;
    return true;
}

// keys must hold 256 bytes; a key's high bit is set while the key is down.
bool KeyboardState(uint8_t keys[256]) { return GetKeyboardState(keys) != 0; }

// The high word of GetQueueStatus holds the kinds of message currently in
// the queue; the low word only those added since the previous status call.
// A press-tracking loop polls repeatedly, so only the high word keeps
// reporting a release that an earlier poll has already seen.
bool MouseButtonWaiting() { return HIWORD(GetQueueStatus(QS_MOUSEBUTTON)) != 0; }

bool OpenClip(Window owner) { return OpenClipboard(W(owner)) != 0; }

bool ReplaceClipText(const uint8_t* bytes, int32_t n) {
    // Opened without an owner, the clipboard would be emptied and then
    // refuse the data.
    if (n < 0 || !GetOpenClipboardWindow()) return false;
    // The extra byte holds the NUL, so n = 0 stores a one-byte empty string.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<SIZE_T>(n) + 1);
    if (!block) return false;
    char* p = static_cast<char*>(GlobalLock(block));
    if (!p) {
        GlobalFree(block);
        return false;
    }
    // For n = 0 the copy is skipped, so bytes is not read.
    if (n > 0) std::memcpy(p, bytes, static_cast<size_t>(n));
    p[n] = '\0';
    GlobalUnlock(block);
    // If the clipboard cannot be emptied, nothing owns the block yet, so it is freed here.
    if (!EmptyClipboard()) {
        GlobalFree(block);
        return false;
    }
    // The system owns the block once SetClipboardData succeeds.
    if (!SetClipboardData(CF_TEXT, block)) {
        GlobalFree(block);
        return false;
    }
    return true;
}

// Pairs with OpenClip; until this call no other window can open the clipboard.
void CloseClip() { CloseClipboard(); }

}  // namespace win
