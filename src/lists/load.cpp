// LoadList and UnloadList: a list file read whole into one buffer and divided
// into fixed-length lines arithmetically.
#include <cstring>

#include "entry/globals.h"
#include "entry/params.h"
#include "lists/commands.h"
#include "lists/error_texts.h"
#include "lists/line_division.h"
#include "lists/listfile.h"
#include "lists/registry.h"
#include "platform/platform.h"

namespace {

constexpr uint32_t kMaxPath = 255;                 // characters a list record keeps
constexpr int32_t kPathParamMax = 1024;            // room for a path parameter

// Resizes the locked list table to hold count records, keeping it locked.
// False, with the table as before, when the block cannot be resized.
bool ResizeListTable(Globals* g, int16_t count) {
    UnlockXPHandle(g->listTableHandle);
    const uint32_t size = 2 + static_cast<uint32_t>(count) * sizeof(ListRec);
    const bool ok = ResizeXPHandle(&g->listTableHandle, size) == 0;
    g->listTable = LockXPHandle(g->listTableHandle);
    return ok;
}

// Appends a zero-filled record named after the current call's list name.
int16_t CreateList(Globals* g) {
    int16_t* count = static_cast<int16_t*>(g->listTable);
    if (*count == INT16_MAX) return kOutOfMemory;
    const int16_t n = static_cast<int16_t>(*count + 1);
    if (!ResizeListTable(g, n)) return kOutOfMemory;
    *static_cast<int16_t*>(g->listTable) = n;
    ListRec* l = ListTableRecord(g->listTable, n);
    ClearMemBlock(l, sizeof(ListRec));
    std::memcpy(l->name, g->listName, static_cast<size_t>(g->listName[0]) + 1);
    g->curListIndex = n;
    g->curList = l;
    return kOk;
}

// What a load is given: the list file's full path (length-prefixed, with a
// NUL after it) and its columns.
struct LoadParams {
    uint8_t path[kMaxPath + 3];
    int16_t sortCol;
    int16_t rsnCol;
};

// Reads and checks the load's parameters; nothing is changed before they
// are all good. The path is read with room to see one longer than a list
// keeps, and taken in its full form, so that the list keeps its file when
// the working folder moves.
int16_t ReadLoadParams(Globals* g, LoadParams* p) {
    if (g->paramCount < 4) {
        g->errorParam = 4;
        return kParamError;
    }
    char given[kPathParamMax];
    if (ParamCText(g, 2, given, sizeof given) == 0) {
        g->errorParam = 2;
        return kParamError;
    }
    const uint32_t pathLen =
        plat::FullPath(given, reinterpret_cast<char*>(p->path + 1), kMaxPath + 1);
    if (pathLen > kMaxPath) {
        g->errorParam = 2;
        g->errorText = errtext::kPathTooLong.text;
        return kParamError;
    }
    if (pathLen == 0) return kCannotOpen;
    p->path[0] = static_cast<uint8_t>(pathLen);
    p->sortCol = ParamInt(g, 3);
    if (p->sortCol <= 0) {
        g->errorParam = 3;
        return kParamError;
    }
    p->rsnCol = ParamInt(g, 4);
    if (p->rsnCol <= 0) {
        g->errorParam = 4;
        return kParamError;
    }
    return kOk;
}

// The record that the load fills: a new one for a new name, or the named
// list's, its old lines let go (a reload never holds two copies). Path and
// columns are the new ones.
int16_t TakeRecord(Globals* g, const LoadParams& p) {
    if (g->curListIndex != 0) {
        listfile::ForgetLines(g->curList);
    } else {
        const int16_t r = CreateList(g);
        if (r != kOk) return r;
    }
    ListRec* l = g->curList;
    std::memcpy(l->path, p.path, static_cast<size_t>(p.path[0]) + 1);
    l->path[p.path[0] + 1] = '\0';
    l->fileSortCol = p.sortCol;
    l->sortCol = p.sortCol;
    l->rsnCol = p.rsnCol;
    return kOk;
}

// Divides the buffer into lines from the first line's terminator.
// Returns 0, or 9 when the first line has no terminator, begins with a NUL
// before its terminator, is too long for the line size, or a whole line does
// not end with the terminator (the lines stay divided then).
int16_t DivideLines(ListRec* l) {
    const uint32_t size = l->fileSize;
    if (size == 0) return kOk;
    LockedHandle locked(l->lines);
    const uint8_t* buf = locked.bytes();
    int16_t lineSize = 0;
    uint8_t term = kTermNone;
    if (!FirstLineEnd(buf, size, &lineSize, &term)) return kUnequalLines;
    l->terminator = term;
    l->lineSize = lineSize;
    l->lineCount = static_cast<int32_t>(size / static_cast<uint32_t>(lineSize));
    // Every whole line, the last included, ends in the terminator: a short
    // line anywhere would join the next record to it. Only bytes after the
    // last whole line may lack a line end (a partial line).
    return FirstUnendedLine(buf, l->lineCount, lineSize, term) < l->lineCount ? kUnequalLines
                                                                                : kOk;
}

}  // namespace

int16_t DoLoadList(Globals* g) {
    LoadParams params;
    int16_t r = ReadLoadParams(g, &params);
    if (r != kOk) return r;
    r = TakeRecord(g, params);
    if (r != kOk) return r;
    ListRec* l = g->curList;
    l->selLine = 0;
    l->selStamp = FreshStamp(l->selStamp);

    listfile::File file;
    r = listfile::Open(g, l, false, &file);
    if (r != kOk) return r;
    r = listfile::Read(g, l, &file, 0);
    listfile::Close(&file);
    if (r != kOk) return r;

    r = DivideLines(l);
    if (r != kOk) return r;
    if (g->paramCount >= 5) SetFldLong(static_cast<int16_t>(kRefParam1 + 4), l->lineCount, g->callback);
    if (g->paramCount >= 6) SetFldInt(static_cast<int16_t>(kRefParam1 + 5), l->lineSize, g->callback);
    return kOk;
}

int16_t DoUnloadList(Globals* g) {
    ListRec* l = g->curList;
    if (l->subscriberCount != 0) return kListShown;
    if (l->lines) {
        DisposeXPHandle(l->lines);
        l->lines = nullptr;
    }
    int16_t* count = static_cast<int16_t*>(g->listTable);
    const int16_t index = g->curListIndex;
    if (index < *count)
        std::memmove(l, l + 1, static_cast<size_t>(*count - index) * sizeof(ListRec));
    const int16_t n = static_cast<int16_t>(*count - 1);
    *count = n;
    g->curListIndex = 0;
    g->curList = nullptr;
    return ResizeListTable(g, n) ? kOk : kOutOfMemory;
}
