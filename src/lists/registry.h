// The list table, finding lists by name, the bounds of a line buffer, the
// stamps of changes, and the subscriber slots of list areas. The list file
// itself is listfile.h's.
#pragma once
#include <cstdint>

#include "lists/listrec.h"

struct Globals;

void InitGlobalTables(Globals* g);
// 1-based index of the list whose name equals the length-prefixed name, with
// its record in *found; 0 and null when there is none.
int16_t FindList(Globals* g, ListRec** found, const uint8_t* name);
// Lines that lie wholly inside the list's buffer: lineCount, or fewer when
// the buffer is shorter, so that no scan can run past its end.
int32_t LinesInBuffer(const ListRec* list);
// A stamp for a change of the selection or content: the tick count, or the
// previous stamp plus one when the tick has not moved past it (changes
// within one tick), so that stamps only grow and every area sees every
// change.
uint32_t FreshStamp(uint32_t previous);
// Records an area that shows the list (the area, its scroll bar, its window
// and that window's previous procedure); false when its slots are full.
bool SubscribeToList(ListRec* list, const Subscriber& entry);
// Forgets one slot of the area; false when it has none (or no list is given).
bool UnsubscribeFromList(ListRec* list, void* area);
