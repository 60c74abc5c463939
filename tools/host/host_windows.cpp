/*
 * WindowHost keeps top-level windows and the list-area objects placed on them in two vectors that
 * only grow, so an id is a 1-based index that stays valid after closing or destroying. Each area
 * owns a fixed-size, zeroed object record filled with host-object fields that the external reads,
 * and in which it may store a pointer to its own area record. Every message to an area goes
 * through SendTo, which swaps the area's parameters into the shared HostState for that message
 * only. Events coming in by window handle (paint, press, key, close) are routed to the live areas
 * of that window, and Interact pumps them, deferring window closes until each dispatch has
 * returned.
 */
#include "host_windows.h"

#include <algorithm>

#include "area/arearec.h"
#include "callback.h"
#include "entry/entry.h"
#include "host/hostobj.h"
#include "state.h"

namespace vhost {
namespace {

// Room for every field the external touches, the template text at 906
// included.
constexpr size_t kRecordSize = 1024;
constexpr uint32_t kVScroll = 0x0115;  // WM_VSCROLL
constexpr size_t kDataFieldParam = 4;  // parameter 5 names the data field

// The name a parameter holds: a literal's text, or the text of the variable
// passed.
std::string NameIn(HostState& state, const Arg& a) {
    // Reading a variable's text creates the variable when it is missing.
    return a.isVariable ? state.Variable(a.variable).ToString() : a.literal.ToString();
}

// While it lives, references 210 onward answer an object's parameters and
// the call's parameters step aside; writes to the object's literal
// parameters stay with the object.
class ObjectParamsScope {
public:
    ObjectParamsScope(HostState& state, std::vector<Arg>& object)
        : state_(state), object_(object), call_(std::move(state.params)) {
        state_.params = object_;
    }
    ~ObjectParamsScope() {
        // Whatever the external wrote into the parameters during the message goes back to the
        // object before the call's parameters are restored.
        object_ = std::move(state_.params);
        state_.params = std::move(call_);
    }
    // Copying is deleted: two scopes over the same state would each restore the parameters.
    ObjectParamsScope(const ObjectParamsScope&) = delete;
    ObjectParamsScope& operator=(const ObjectParamsScope&) = delete;

private:
    HostState& state_;
    std::vector<Arg>& object_;
    std::vector<Arg> call_;
};

}  // namespace

struct WindowHost::Area {
    int32_t window = 0;
    // Zeroed so fields never written read 0; the area slot stays null until the external stores
    // its record there.
    std::vector<uint8_t> record = std::vector<uint8_t>(kRecordSize, 0);
    // The string lives in the Area, which a unique_ptr keeps in place, so the fontName pointer
    // written into the record stays valid while the area exists.
    std::string face;  // fontName points into it
    std::vector<Arg> params;
    bool live = true;

    // Null when the external keeps no area record for the object.
    const AreaRec* Rec() const { return ReadAt<const AreaRec*>(record.data(), hostobj::kAreaSlot); }
};

struct WindowHost::Window {
    void* handle = nullptr;  // null once closed
    std::vector<int32_t> areas;
    // 0 until a press in this window; KeyFromWindow then falls back to the window's first live
    // area.
    int32_t focus = 0;  // the area last pressed: it takes the keys
};

WindowHost::WindowHost(HostState& state, Sender send) : state_(state), send_(std::move(send)) {}

WindowHost::~WindowHost() {
    // Only the handles are closed here; no message reaches the areas.
    for (const auto& w : windows_)
        if (w->handle) hostwin::Close(w->handle);
}

WindowHost::Area* WindowHost::LiveArea(int32_t id) {
    if (id < 1 || id > static_cast<int32_t>(areas_.size())) return nullptr;
    Area* a = areas_[static_cast<size_t>(id - 1)].get();
    // A destroyed area counts as absent for every caller of LiveArea.
    return a->live ? a : nullptr;
}

WindowHost::Area* WindowHost::ShownArea(int32_t id, void** handle) {
    Area* a = LiveArea(id);
    // A live area whose window is closed yields a null handle and so counts as not shown.
    void* h = a ? windows_[static_cast<size_t>(a->window - 1)]->handle : nullptr;
    if (handle) *handle = h;
    return h ? a : nullptr;
}

WindowHost::Window* WindowHost::OpenOne(int32_t id) {
    if (id < 1 || id > static_cast<int32_t>(windows_.size())) return nullptr;
    Window* w = windows_[static_cast<size_t>(id - 1)].get();
    return w->handle ? w : nullptr;
}

void WindowHost::SendTo(Area& area, int32_t message) {
    // The scope ends after the send, so the call's parameters are back before the next message.
    ObjectParamsScope params(state_, area.params);
    send_(message, area.record.data());
}

int32_t WindowHost::OpenWindow(int32_t width, int32_t height) {
    auto w = std::make_unique<Window>();
    // The window receives the zero-based index it is about to take; if opening fails nothing is
    // added and no id is used up.
    w->handle = hostwin::Open(this, static_cast<int32_t>(windows_.size()), width, height);
    if (!w->handle) return 0;
    windows_.push_back(std::move(w));
    return static_cast<int32_t>(windows_.size());
}

int32_t WindowHost::PlaceArea(int32_t window, const int16_t rect[4], const std::vector<Arg>& params,
                              const AreaFont& font) {
    Window* w = OpenOne(window);
    if (!w) return 0;
    auto a = std::make_unique<Area>();
    a->window = window;
    a->face = font.face;
    a->params = params;
    uint8_t* rec = a->record.data();
    // The object number counts areas within this window, while the returned id counts all areas: a
    // second area on window 2, after three areas in all, gets number 2 and id 4.
    WriteAt<int16_t>(rec, hostobj::kObjNumber, static_cast<int16_t>(w->areas.size() + 1));
    WriteAt<void*>(rec, hostobj::kObjWindow, w->handle);
    for (uint32_t i = 0; i < 4; ++i) {
        WriteAt<int16_t>(rec, hostobj::kObjRect + 2 * i, rect[i]);
        WriteAt<int16_t>(rec, hostobj::kObjRect2 + 2 * i, rect[i]);
    }
    WriteAt<void*>(rec, hostobj::kDrawWindow, w->handle);
    // The DC field is null except while a paint or design drawing is being sent.
    WriteAt<void*>(rec, hostobj::kDrawDC, nullptr);
    WriteAt<const char*>(rec, hostobj::kFontName, a->face.c_str());
    WriteAt<int16_t>(rec, hostobj::kFontSize, font.size);
    WriteAt<uint8_t>(rec, hostobj::kFontPitch, font.pitch);
    WriteAt<int16_t>(rec, hostobj::kFontWeight, font.weight);

    // The application defines the field the area writes its choice into.
    if (params.size() > kDataFieldParam) {
        const std::string field = NameIn(state_, params[kDataFieldParam]);
        if (!field.empty()) state_.Variable(field);
    }

    // The area is stored and given its id before its first messages, so requests made during them
    // find it; the template message goes before initialisation.
    areas_.push_back(std::move(a));
    const int32_t id = static_cast<int32_t>(areas_.size());
    w->areas.push_back(id);
    Area& placed = *areas_.back();
    SendTo(placed, kMsgTemplate);
    SendTo(placed, kMsgInit);
    return id;
}

void WindowHost::PaintWindow(int32_t window) {
    if (Window* w = OpenOne(window)) hostwin::Paint(w->handle);
}

void WindowHost::PaintAreas(void* handle, void* dc) {
    for (const auto& w : windows_) {
        if (w->handle != handle) continue;
        // Each live area gets the paint DC only for its own paint message, cleared after so later
        // messages see none.
        for (int32_t id : w->areas) {
            Area* a = LiveArea(id);
            if (!a) continue;
            WriteAt<void*>(a->record.data(), hostobj::kDrawDC, dc);
            SendTo(*a, kMsgPaint);
            WriteAt<void*>(a->record.data(), hostobj::kDrawDC, nullptr);
        }
        // Only the first window with this handle is painted.
        return;
    }
}

void WindowHost::DesignDraw(int32_t area) {
    void* handle = nullptr;
    Area* a = ShownArea(area, &handle);
    if (!a) return;
    // The borrowed DC goes back only after the field is cleared, so the record never holds a
    // returned DC.
    void* dc = hostwin::BorrowDC(handle);
    WriteAt<void*>(a->record.data(), hostobj::kDrawDC, dc);
    SendTo(*a, kMsgDesignDraw);
    WriteAt<void*>(a->record.data(), hostobj::kDrawDC, nullptr);
    hostwin::ReturnDC(handle, dc);
}

void WindowHost::ClipArea(int32_t area) {
    // Clip and re-initialisation need an open window; destroy needs only a live area.
    if (Area* a = ShownArea(area)) SendTo(*a, kMsgClip);
}

void WindowHost::ReinitArea(int32_t area) {
    if (Area* a = ShownArea(area)) SendTo(*a, kMsgReinit);
}

void WindowHost::DestroyArea(int32_t area) {
    Area* a = LiveArea(area);
    if (!a) return;
    SendTo(*a, kMsgDestroy);
    // The area is marked dead only after the destroy message, so that message still reaches it.
    a->live = false;
}

void WindowHost::CloseWindow(int32_t window, bool areasFirst) {
    Window* w = OpenOne(window);
    if (!w) return;
    if (areasFirst)
        for (int32_t id : w->areas) DestroyArea(id);
    hostwin::Close(w->handle);
    w->handle = nullptr;
}

void WindowHost::CloseAll() {
    // Every window is closed areas first, then any area still live, such as one left by a
    // window-first close, is destroyed; destroyed areas are skipped by LiveArea.
    for (size_t i = 0; i < windows_.size(); ++i) CloseWindow(static_cast<int32_t>(i + 1));
    for (size_t i = 0; i < areas_.size(); ++i) DestroyArea(static_cast<int32_t>(i + 1));
}

bool WindowHost::SendScroll(int32_t area, int32_t code, int32_t pos) {
    void* handle = nullptr;
    Area* a = ShownArea(area, &handle);
    const AreaRec* rec = a ? a->Rec() : nullptr;
    // A scroll needs a shown area, an area record and a scroll-bar window in it.
    if (!rec || !rec->scrollWindow) return false;
    // The code goes in the low word and the position in the high word: code 5 with position 3
    // gives 0x00030005.
    const uintptr_t wParam = (static_cast<uint32_t>(code) & 0xFFFF) |
                             ((static_cast<uint32_t>(pos) & 0xFFFF) << 16);
    const intptr_t lParam = reinterpret_cast<intptr_t>(rec->scrollWindow);
    // The message goes straight to the window, not through Send, so the object's parameters and
    // the current host are set here by hand.
    ObjectParamsScope params(state_, a->params);
    CurrentHostScope current(&state_);
    hostwin::Deliver(handle, kVScroll, wParam, lParam);
    return true;
}

bool WindowHost::SendKey(int32_t area, uint8_t code, bool shift, bool control) {
    Area* a = ShownArea(area);
    if (!a) return false;
    // Shift and Ctrl are held only while this one key is delivered, then released.
    hostwin::HoldModifiers(shift, control);
    DeliverKey(*a, code);
    hostwin::HoldModifiers(false, false);
    return true;
}

void WindowHost::DeliverKey(Area& area, uint8_t code) {
    // The key is the only one pending while the key message is sent.
    state_.keys.push_back({code, 0});
    SendTo(area, kMsgKey);
    // A key the external did not ask for does not wait for the next one.
    state_.keys.clear();
}

bool WindowHost::Press(int32_t area, int32_t x, int32_t y) {
    void* handle = nullptr;
    Area* a = ShownArea(area, &handle);
    if (!a) return false;
    hostwin::PlaceCursor(handle, x, y);
    // The release is queued before the press message, so it is already waiting while the external
    // handles the press.
    hostwin::QueueRelease();
    SendTo(*a, kMsgMouseDown);
    hostwin::FlushMouse();
    return true;
}

bool WindowHost::PressRow(int32_t area, int32_t row) {
    int32_t x = 0, y = 0;
    // No press is sent when the area keeps no record to place the row.
    return RowPoint(area, row, &x, &y) && Press(area, x, y);
}

bool WindowHost::RowPoint(int32_t area, int32_t row, int32_t* x, int32_t* y) {
    Area* a = LiveArea(area);
    const AreaRec* rec = a ? a->Rec() : nullptr;
    if (!rec) return false;
    *x = rec->textX + 2;
    *y = rec->rowRect.top + row * rec->lineHeight + rec->lineHeight / 2;
    return true;
}

int32_t WindowHost::WindowOfArea(int32_t area) {
    // Unlike most lookups, this answers for destroyed areas too.
    if (area < 1 || area > static_cast<int32_t>(areas_.size())) return 0;
    return areas_[static_cast<size_t>(area - 1)]->window;
}

std::string WindowHost::DataFieldOf(int32_t area) {
    if (area < 1 || area > static_cast<int32_t>(areas_.size())) return std::string();
    const Area& a = *areas_[static_cast<size_t>(area - 1)];
    // Destroyed areas answer as well; reading a variable parameter creates that variable if
    // missing.
    return a.params.size() > kDataFieldParam ? NameIn(state_, a.params[kDataFieldParam])
                                             : std::string();
}

bool WindowHost::AreaBounds(int32_t area, int32_t rect[4]) {
    Area* a = LiveArea(area);
    const AreaRec* rec = a ? a->Rec() : nullptr;
    if (!rec) return false;
    const AreaRect& r = rec->areaRect;
    const AreaRect& bar = rec->scrollRect;
    // A scroll-bar rectangle counts only when it has width and height; left and top are clamped at
    // 0.
    const bool hasBar = bar.right > bar.left && bar.bottom > bar.top;
    // With an area of 10,10,200,100 and a bar at 200,10,216,100 the bounds are 10,10,216,100.
    rect[0] = std::max(0, hasBar ? std::min(r.left, bar.left) : r.left);
    rect[1] = std::max(0, hasBar ? std::min(r.top, bar.top) : r.top);
    rect[2] = hasBar ? std::max(r.right, bar.right) : r.right;
    rect[3] = hasBar ? std::max(r.bottom, bar.bottom) : r.bottom;
    // An empty union gives false, though the rectangle is still written.
    return rect[2] > rect[0] && rect[3] > rect[1];
}

AreaState WindowHost::StateOfArea(int32_t area) {
    AreaState s;
    Area* a = LiveArea(area);
    if (!a) return s;
    // A live area with no record reports live with every other field left at its default.
    s.live = true;
    const AreaRec* rec = a->Rec();
    if (!rec) return s;
    s.hasRecord = true;
    s.shown = rec->shown != 0;
    s.topLine = rec->topLine;
    s.selection = rec->selection;
    s.rows = rec->rows;
    s.cols = rec->cols;
    // The scroll values are filled only when the area has a scroll window and reading them
    // succeeds.
    s.hasScrollBar = rec->scrollWindow != nullptr &&
                     hostwin::ScrollValues(rec->scrollWindow, &s.scrollMin, &s.scrollMax,
                                           &s.scrollPage, &s.scrollPos);
    return s;
}

void* WindowHost::WindowHandle(int32_t window) {
    Window* w = OpenOne(window);
    return w ? w->handle : nullptr;
}

void* WindowHost::ObjectRecord(int32_t area) {
    if (area < 1 || area > static_cast<int32_t>(areas_.size())) return nullptr;
    // The record of a destroyed area is still returned.
    return areas_[static_cast<size_t>(area - 1)]->record.data();
}

WindowHost::Window* WindowHost::WindowOf(void* handle) {
    for (const auto& w : windows_)
        if (handle && w->handle == handle) return w.get();
    return nullptr;
}

int32_t WindowHost::OpenCount() const {
    int32_t n = 0;
    for (const auto& w : windows_) n += w->handle != nullptr;
    return n;
}

int32_t WindowHost::AreaOfScrollBar(void* handle) {
    for (size_t i = 0; handle && i < areas_.size(); ++i) {
        const Area& a = *areas_[i];
        // Only live areas with a record are matched to a scroll bar.
        if (a.live && a.Rec() && a.Rec()->scrollWindow == handle) return static_cast<int32_t>(i + 1);
    }
    return 0;
}

void WindowHost::Tell(int32_t area, const PersonInput& input) {
    // Both the pointer and the function it holds are checked before calling.
    if (observer_ && *observer_) (*observer_)(area, input);
}

bool WindowHost::Interact(const InputObserver& observer) {
    // With nothing open there is nothing to pump, which counts as success.
    if (OpenCount() == 0) return true;
    // The pointer is kept only while Interact runs and is cleared at its end.
    observer_ = &observer;
    for (const auto& w : windows_)
        if (w->handle) hostwin::Activate(w->handle);
    // Messages dispatched here reach the external outside any call of the
    // host's: its requests are answered for this host throughout.
    CurrentHostScope current(&state_);
    bool pumped = true;
    // The loop stops when every window is closed, or when pumping reports false, which becomes the
    // result.
    while (pumped && OpenCount() > 0) {
        pumped = hostwin::PumpOne([this](void* window, const hostwin::Dispatch& dispatch) {
            // A scroll bar sends its requests to the area's window from
            // within its own messages: they answer the area's parameters.
            if (const int32_t area = AreaOfScrollBar(window)) {
                {
                    // The area is live here, because AreaOfScrollBar returns only live areas; the
                    // inner block ends before the observer is told, so it sees the call's
                    // parameters restored.
                    ObjectParamsScope params(state_, LiveArea(area)->params);
                    dispatch();
                }
                PersonInput input;
                input.kind = PersonInput::kScrollBar;
                Tell(area, input);
            } else {
                dispatch();
            }
            std::vector<void*> closing;
            // Closes requested during the dispatch run only once it has returned; swapping the
            // list out first sends closes requested while closing to the next round.
            closing.swap(closing_);
            for (void* handle : closing)
                for (size_t i = 0; i < windows_.size(); ++i)
                    if (windows_[i]->handle == handle) CloseWindow(static_cast<int32_t>(i + 1));
        });
    }
    observer_ = nullptr;
    return pumped;
}

void WindowHost::PressFromWindow(void* handle, int32_t x, int32_t y) {
    Window* w = WindowOf(handle);
    if (!w) return;
    for (int32_t id : w->areas) {
        Area* a = LiveArea(id);
        const AreaRec* rec = a ? a->Rec() : nullptr;
        if (!rec) continue;
        const AreaRect& r = rec->areaRect;
        // The rectangle is half-open; the first placed area containing the point takes the press
        // and the focus.
        if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) continue;
        w->focus = id;
        // The cursor is where the person pressed and the release comes
        // when they let go: the press message as it is.
        SendTo(*a, kMsgMouseDown);
        PersonInput input;
        input.x = x;
        input.y = y;
        Tell(id, input);
        return;
    }
}

void WindowHost::KeyFromWindow(void* handle, uint8_t code) {
    Window* w = WindowOf(handle);
    if (!w) return;
    // The focused area when still live, otherwise the window's first live area; with none live the
    // key is dropped.
    int32_t target = LiveArea(w->focus) ? w->focus : 0;
    for (size_t i = 0; target == 0 && i < w->areas.size(); ++i)
        if (LiveArea(w->areas[i])) target = w->areas[i];
    Area* a = LiveArea(target);
    if (!a) return;
    // The keyboard state is the person's own: Shift and Ctrl as they hold them.
    DeliverKey(*a, code);
    PersonInput input;
    input.kind = PersonInput::kKey;
    input.code = code;
    Tell(target, input);
}

void WindowHost::CloseFromWindow(void* handle) {
    // Only handles of this host's windows are queued, and they close after the current dispatch.
    if (WindowOf(handle)) closing_.push_back(handle);
}

bool WindowHost::ReadPixels(int32_t window, const int32_t rect[4], std::vector<uint32_t>* pixels) {
    Window* w = OpenOne(window);
    // A null output vector gives false without reading.
    return w && pixels && hostwin::Pixels(w->handle, rect, pixels);
}

}  // namespace vhost
