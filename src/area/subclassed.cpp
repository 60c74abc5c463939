/*
 * Keeps a fixed-size table of attached areas inside the instance's Globals. Add appends a row,
 * Remove closes the gap while keeping the remaining rows in their order, and the two lookups scan
 * the rows from the start.
 */
#include "area/subclassed.h"

#include <cstring>

#include "area/arearec.h"

namespace subclassed {

bool Full(const Globals* g) { return g->subclassed.count >= kMaxSubclassedAreas; }

void Add(Globals* g, AreaRec* a, const ListRec* subscribedTo) {
    // No bounds check is made here, so a call made while Full is true would write past the last
    // row.
    SubclassedArea& row = g->subclassed.rows[g->subclassed.count++];
    row = SubclassedArea{a, a->hostWindow, {0}};
    // The whole listName field is copied. When no list took the area, the field stays all zero
    // from the initializer above.
    if (subscribedTo) std::memcpy(row.listName, subscribedTo->name, sizeof row.listName);
}

SubclassedArea Remove(Globals* g, const AreaRec* a) {
    SubclassedArea found{};
    if (!g) return found;
    SubclassedWindows& t = g->subclassed;
    for (int16_t i = 0; i < t.count; ++i) {
        if (t.rows[i].area != a) continue;
        found = t.rows[i];
        // Each later row moves down one place, so OnWindow still finds the earliest remaining
        // attachment on a window.
        std::memmove(&t.rows[i], &t.rows[i + 1],
                     static_cast<size_t>(t.count - i - 1) * sizeof(SubclassedArea));
        --t.count;
        break;
    }
    return found;
}

const SubclassedArea* OfScrollBar(const Globals* g, win::Window window, win::Window scrollWindow) {
    const SubclassedWindows& t = g->subclassed;
    for (int16_t i = 0; i < t.count; ++i) {
        if (t.rows[i].window == window && t.rows[i].area->scrollWindow == scrollWindow) return &t.rows[i];
    }
    return nullptr;
}

const SubclassedArea* OnWindow(const Globals* g, win::Window window) {
    if (!g || !window) return nullptr;
    const SubclassedWindows& t = g->subclassed;
    for (int16_t i = 0; i < t.count; ++i) {
        if (t.rows[i].window == window) return &t.rows[i];
    }
    return nullptr;
}

}  // namespace subclassed
