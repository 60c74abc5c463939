#include "lists/rsn.h"

#include <cstring>

#include "entry/globals.h"
#include "lists/registry.h"

namespace {

// Whether line's RSN field equals the key: the n bytes at offset, within the
// text, equal byte for byte (or folded), then a space or the end of the text.
inline bool Ends(const uint8_t* line, int32_t offset, int32_t n, int32_t width) {
    return offset + n == width || line[offset + n] == ' ';
}

inline bool SameBytes(const uint8_t* a, const uint8_t* b, int32_t n) {
    return a[0] == b[0] && std::memcmp(a, b, static_cast<size_t>(n)) == 0;
}

inline bool SameFolded(const int8_t* order, const uint8_t* a, const uint8_t* b, int32_t n) {
    for (int32_t k = 0; k < n; ++k)
        if (a[k] != b[k] && order[a[k]] != order[b[k]]) return false;
    return true;
}

// One pass over the lines, the selected line first: the first line whose
// field matches by `same`.
template <class Same>
int32_t Scan(const uint8_t* base, int32_t count, int32_t size, int32_t offset, int32_t width,
             const uint8_t* key, int32_t n, int32_t selected, Same same) {
    if (selected >= 0 && selected < count) {
        const uint8_t* line = base + static_cast<size_t>(selected) * static_cast<uint32_t>(size);
        if (same(line + offset, key, n) && Ends(line, offset, n, width)) return selected;
    }
    const uint8_t* line = base;
    for (int32_t i = 0; i < count; ++i, line += size)
        if (same(line + offset, key, n) && Ends(line, offset, n, width)) return i;
    return -1;
}

}  // namespace

int32_t RsnOfText(const uint8_t* text, int32_t len, int32_t width, int16_t rsnCol,
                  int32_t* offset) {
    *offset = rsnCol - 1;
    if (rsnCol < 1) return 0;
    int32_t end = rsnCol - 1;
    while (end < len && text[end] == ' ') ++end;
    if (end >= len || end >= width) return 0;  // spaces alone
    while (end < len && text[end] != ' ') ++end;
    if (end > width) return 0;  // the line would hold only the RSN's start
    return end - *offset;
}

int32_t FindRsn(Globals* g, ListRec* list, const uint8_t* key, int32_t n) {
    const int32_t count = LinesInBuffer(list);
    const int32_t size = list->lineSize;
    const int32_t width = size - TerminatorLength(list->terminator);
    const int32_t offset = list->rsnCol - 1;
    if (count == 0 || n <= 0 || offset < 0 || offset + n > width) return -1;
    int32_t blank = 0;
    while (blank < n && key[blank] == ' ') ++blank;
    if (blank == n) return -1;

    LockedHandle locked(list->lines);
    const uint8_t* base = locked.bytes();
    if (!base) return -1;
    const int32_t found = Scan(base, count, size, offset, width, key, n, list->selLine, SameBytes);
    if (found >= 0) return found;
    const int8_t* order = g->foldOrder;
    return Scan(base, count, size, offset, width, key, n, list->selLine,
                [order](const uint8_t* a, const uint8_t* b, int32_t m) {
                    return SameFolded(order, a, b, m);
                });
}

int32_t RsnKeyOfParam(const uint8_t* text) {
    const int32_t len = text[0];
    return len > 0 && text[len] == ' ' ? len - 1 : len;
}
