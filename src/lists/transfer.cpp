// PutListInList: copies every line of a list into a host list, up to six
// column ranges of each line into up to six host list columns.
#include <cstring>

#include "entry/globals.h"
#include "entry/params.h"
#include "host/callbacks.h"
#include "host/memory.h"
#include "lists/commands.h"
#include "lists/linespan.h"
#include "lists/registry.h"
#include "platform/platform.h"

namespace {

constexpr int16_t kHostListRef = kRefParam1 + 1;  // parameter 2
constexpr int32_t kFirstRangeParams = 5;          // listName, host list, column, first, last
constexpr int32_t kParamsPerRange = 3;            // column, first, last
constexpr int32_t kMaxRanges = 6;

// Ranges whose three parameters are all passed; the first incomplete group
// ends them.
int32_t RangeCount(int32_t paramCount) {
    const int32_t n = 1 + (paramCount - kFirstRangeParams) / kParamsPerRange;
    return n > kMaxRanges ? kMaxRanges : n;
}

// Parameter number of range k's (0-based) host column: 3, 6, 9, ...
int32_t ColumnParam(int32_t k) { return 3 + kParamsPerRange * k; }

int16_t ColumnRef(int32_t k) { return static_cast<int16_t>(kRefParam1 + ColumnParam(k) - 1); }

// The ranges' first and last columns are kept in textBuf2 as 16-bit pairs in
// range order, ended by a 0 value. The columns may be anything, 0 included,
// so the count of ranges, not the 0, says where the pairs end.
void StoreRanges(Globals* g, int32_t ranges) {
    for (int32_t k = 0; k < ranges; ++k) {
        const int16_t pair[2] = {ParamInt(g, ColumnParam(k) + 1), ParamInt(g, ColumnParam(k) + 2)};
        std::memcpy(g->textBuf2 + 4 * k, pair, sizeof pair);
    }
    const int16_t end = 0;
    std::memcpy(g->textBuf2 + 4 * ranges, &end, sizeof end);
}

void LoadRange(const Globals* g, int32_t k, int16_t* first, int16_t* last) {
    int16_t pair[2];
    std::memcpy(pair, g->textBuf2 + 4 * k, sizeof pair);
    *first = pair[0];
    *last = pair[1];
}


// The list the call names, found again after a host request; null, with the
// name as the error text (as for a name that is not loaded), when a nested
// call has unloaded it. The call's own state is put back first.
ListRec* ListAgain(Globals* g, const CallState& call) {
    RestoreCall(g, call);
    g->curListIndex = FindList(g, &g->curList, call.listName);
    if (!g->curList) g->errorText = reinterpret_cast<const char*>(g->listName + 1);
    return g->curList;
}

}  // namespace

int16_t DoListToList(Globals* g) {
    if (g->paramCount < kFirstRangeParams) return kParamError;
    ListRec* list = g->curList;
    if (!list) return kListNotLoaded;

    const int32_t ranges = RangeCount(g->paramCount);
    StoreRanges(g, ranges);
    // Kept here too: a nested call may use the scratch text.
    int16_t first[kMaxRanges], last[kMaxRanges];
    for (int32_t k = 0; k < ranges; ++k) LoadRange(g, k, &first[k], &last[k]);

    // Every host request below may run a command of the external that
    // reloads, edits or unloads the list: after each one the list and its
    // buffer are found again, and a cell is copied out before it is sent.
    const CallState call = SaveCall(g);
    const int32_t lines = list->lineCount;
    // The cell copy is had before the host list is touched, so that a lack
    // of memory leaves it as it was.
    uint32_t room = static_cast<uint32_t>(list->lineSize > 0 ? list->lineSize : 0) + 1;
    char* cell = static_cast<char*>(NewXPPointer(room));
    if (!cell) return kOutOfMemory;
    DoListOp(kListOpClear, kHostListRef, 0, call.callback);
    DoListOp(kListOpSetLineCount, kHostListRef, lines, call.callback);
    // The host reports the list's new size through "#LN". An application
    // without that variable gives no way to confirm the size, so only an
    // empty list can go; reference 0 is not sent to the host.
    const int32_t hostLines = g->lineNumRef != 0 ? GetFldLong(g->lineNumRef, call.callback) : 0;
    list = ListAgain(g, call);
    int16_t result = kOk;
    if (!list)
        result = kListNotLoaded;
    else if (hostLines != lines)
        result = kOutOfMemory;
    else if (!list->lines)
        result = kListNotLoaded;
    if (result != kOk) {
        DisposeXPPointer(cell);
        return result;
    }
    void* previousCursor = plat::ShowWaitCursor();
    for (int32_t i = 0; i < lines && result == kOk; ++i) {
        // Lines that a nested call removed are not sent.
        if (i >= LinesInBuffer(list)) break;
        for (int32_t k = 0; k < ranges && result == kOk; ++k) {
            const uint32_t lineSize = static_cast<uint32_t>(list->lineSize);
            if (room < lineSize + 1) {  // a nested call made the lines wider
                DisposeXPPointer(cell);
                room = lineSize + 1;
                cell = static_cast<char*>(NewXPPointer(room));
                if (!cell) {
                    result = kOutOfMemory;
                    break;
                }
            }
            {
                LockedHandle locked(list->lines);
                const LineSpan span = ColumnSpan(SizeXPHandle(list->lines), list->lineSize, i,
                                                 first[k], last[k]);
                std::memcpy(cell, locked.bytes() + span.offset, span.length);
                cell[span.length] = '\0';
            }
            SetLstVal(kHostListRef, i + 1, ColumnRef(k), kTypeCText, cell, call.callback);
            list = ListAgain(g, call);
            if (!list || !list->lines)
                result = kListNotLoaded;
            else if (i >= LinesInBuffer(list))
                break;
        }
    }
    plat::RestoreCursor(previousCursor);
    DisposeXPPointer(cell);
    return result;
}
