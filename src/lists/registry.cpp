/*
 * Holds per-list bookkeeping: fold tables and timing values in the globals, lookup of list records
 * by name, the count of lines a buffer really holds, change stamps, and each list's fixed array of
 * subscriber slots.
 */
#include "lists/registry.h"

#include <cstring>

#include "entry/globals.h"
#include "lists/commands.h"
#include "lists/fold.h"
#include "platform/platform.h"

void InitGlobalTables(Globals* g) {
    std::memcpy(g->foldTable, kFoldTable, sizeof g->foldTable);
    // The fold order is built from the copied table, so it must follow the copy.
    BuildFoldOrder(g->foldTable, g->foldOrder);
    g->typeAheadTimeout = (plat::KeyboardDelaySetting() + 1) * 500;
    g->doubleClickTime = plat::DoubleClickTime();
}

int16_t FindList(Globals* g, ListRec** found, const uint8_t* name) {
    const int16_t count = ListTableCount(g->listTable);
    for (int16_t i = 1; i <= count; ++i) {
        ListRec* l = ListTableRecord(g->listTable, i);
        // The compared bytes include the length byte, so names of different lengths never match.
        if (std::memcmp(l->name, name, static_cast<size_t>(name[0]) + 1) == 0) {
            *found = l;
            return i;
        }
    }
    *found = nullptr;
    return 0;
}

int32_t LinesInBuffer(const ListRec* list) {
    if (!list->lines || list->lineSize <= 0 || list->lineCount <= 0) return 0;
    // Example: a 250-byte buffer with lineSize 100 holds 2 whole lines, so a lineCount of 3 gives
    // 2.
    const uint32_t whole = SizeXPHandle(list->lines) / static_cast<uint32_t>(list->lineSize);
    return whole < static_cast<uint32_t>(list->lineCount) ? static_cast<int32_t>(whole)
                                                          : list->lineCount;
}

uint32_t FreshStamp(uint32_t previous) {
    const uint32_t now = plat::TickCount();
    // The signed difference survives wraparound: previous 0xFFFFFFFF and now 5 differ by 6, so now
    // is taken.
    return static_cast<int32_t>(now - previous) > 0 ? now : previous + 1;
}

bool SubscribeToList(ListRec* list, const Subscriber& entry) {
    if (list->subscriberCount >= kMaxSubscribers) return false;
    list->subscribers[list->subscriberCount] = entry;
    ++list->subscriberCount;
    return true;
}

bool UnsubscribeFromList(ListRec* list, void* area) {
    if (!list) return false;
    for (int16_t i = 0; i < list->subscriberCount; ++i) {
        if (list->subscribers[i].area != area) continue;
        // Later slots shift down one place in order; only the area's first slot goes.
        std::memmove(&list->subscribers[i], &list->subscribers[i + 1],
                     static_cast<size_t>(list->subscriberCount - i - 1) * sizeof(Subscriber));
        --list->subscriberCount;
        return true;
    }
    return false;
}
