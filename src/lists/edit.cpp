// AddLine, EditLine and RemoveLine: change the memory copy of a list and
// write the whole list file back at once. The file stays the master copy: a
// memory copy that is not current is re-read first.
//
// The result tells what happened. A command that returns a failure leaves
// the file's old bytes (it puts them back after a failed write) and the list
// as it was: its lines, selection, sort column and file time. A command that
// returns 0 has written the new bytes and holds the new lines. Bytes after
// the file's last whole line (a last line saved without its line end) are
// not a line; they stay the file's last bytes through every edit.
#include <cstring>

#include "entry/globals.h"
#include "entry/params.h"
#include "lists/commands.h"
#include "lists/error_texts.h"
#include "lists/line_division.h"
#include "lists/registry.h"
#include "lists/rsn.h"
#include "lists/search.h"
#include "platform/platform.h"

namespace {

enum EditKind { kAdd, kEdit, kRemove };

constexpr uint64_t kMaxFileSize = 0x7FFFFFFFull;

// One editing command's state between its steps.
struct Edit {
    Globals* g;
    ListRec* list;
    EditKind kind;
    ListRec before;                // the record as it was, put back on failure
    XPHandle keptLines = nullptr;  // the list's buffer while a re-read copy is used
    plat::FileHandle file = nullptr;
    uint32_t fileSize = 0;
};

Edit Begin(Globals* g, EditKind kind) {
    Edit e{g, g->curList, kind, *g->curList};
    return e;
}

void CloseEditFile(Edit* e) {
    plat::CloseFile(e->file);
    e->file = nullptr;
}

// Ends a failed command: the file closed, the list's buffer and fields as
// they were before the command. The caller has put back any bytes it moved
// in a buffer that stays.
int16_t Fail(Edit* e, int16_t result) {
    CloseEditFile(e);
    ListRec* l = e->list;
    XPHandle lines = l->lines;  // grown in place or moved: the same lines
    if (e->keptLines) {
        DisposeXPHandle(lines);
        lines = e->keptLines;
        e->keptLines = nullptr;
    }
    *l = e->before;
    l->lines = lines;
    return result;
}

// Ends a command whose new bytes are written: records the file's new time
// and lets the buffer it replaced go. When that time cannot be read the
// change still stands (the file holds it); the copy is marked so that the
// next command re-reads the file instead of trusting a time it never saw.
void Finish(Edit* e) {
    CloseEditFile(e);
    uint64_t t = 0;
    if (GetModDate(e->g, e->list, &t) != 0) e->list->staleCopy = 1;
    SetListFileTime(e->list, t);
    if (e->keptLines) DisposeXPHandle(e->keptLines);
    e->keptLines = nullptr;
}

// A write-back failed: writes the file's old bytes (old, fileSize of them,
// which the caller has put back in its buffer) as far as the system lets it.
void RestoreFile(Edit* e, const uint8_t* old) {
    if (e->fileSize != 0) plat::WriteFromStart(e->file, old, e->fileSize);
    plat::SetFileEnd(e->file, e->fileSize);
}

// Ends a command whose write-back failed, the file's old bytes put back: the
// list as it was. The file was written to all the same, so the next command
// re-reads it.
int16_t WriteFailed(Edit* e, uint32_t err) {
    Fail(e, static_cast<int16_t>(err));
    e->list->staleCopy = 1;
    return static_cast<int16_t>(err);
}

// Whether a text holds a byte that ends a line (CR, LF) or the first line
// (NUL) of a list file.
bool HoldsLineEnd(const uint8_t* text, int32_t len) {
    for (int32_t k = 0; k < len; ++k)
        if (text[k] == 0x0D || text[k] == 0x0A || text[k] == 0) return true;
    return false;
}

// Refuses the parameter with its number and the text that says why.
int16_t ParamRefused(Globals* g, int16_t param, const ErrorText& why) {
    g->errorParam = param;
    g->errorText = why.text;
    return kParamError;
}

// The sort key of the line image in textBuf: its bytes from fileSortCol to
// the end of the line, into textBuf2 (the whole sort text decides a line's
// place, as it decides the file's order).
void CutSortKey(Globals* g, const ListRec* list) {
    const int32_t n = list->lineSize - list->fileSortCol + 1;
    g->textBuf2[0] = static_cast<uint8_t>(n);
    std::memcpy(g->textBuf2 + 1, g->textBuf + list->fileSortCol, static_cast<size_t>(n));
}

// Puts the RSN that an EditLine or RemoveLine text names into textBuf2, taken
// from the text as given, before it is laid out to the list's width (an RSN
// that the width would cut names no line); length 0 when it names none.
void CutRsnKey(Globals* g, const ListRec* list) {
    const uint8_t* text = g->textBuf + 1;
    const int32_t len = g->textBuf[0];
    // A list without lines takes its width from the text.
    const int32_t width =
        list->lineSize ? list->lineSize - TerminatorLength(list->terminator) : len;
    int32_t offset = 0;
    const int32_t n = RsnOfText(text, len, width, list->rsnCol, &offset);
    g->textBuf2[0] = static_cast<uint8_t>(n);
    std::memcpy(g->textBuf2 + 1, text + offset, static_cast<size_t>(n));
}

// Whether the memory copy can be edited as it is: current by MemCopyCurrent
// and consistent with the file's size, the bytes after the last whole line
// included (a change within the file-time granularity must not make a write
// run past the buffer).
bool CopyMatchesFile(const Edit* e) {
    const ListRec* l = e->list;
    if (l->fileSortCol != l->sortCol || !l->lines) return false;
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    if (static_cast<uint32_t>(l->lineCount) != e->fileSize / size) return false;
    return SizeXPHandle(l->lines) >= e->fileSize;
}

// Reads the whole file into a new buffer, with room for one more line when
// adding; the list's buffer is kept aside until the command ends. kOk,
// kOutOfMemory, or the system's error code of the read.
int16_t Reread(Edit* e) {
    ListRec* l = e->list;
    const uint32_t extra = e->kind == kAdd ? static_cast<uint32_t>(l->lineSize) : 0;
    XPHandle fresh = NewXPHandle(e->fileSize + extra + 2);
    if (!fresh) return kOutOfMemory;
    uint32_t err;
    {
        LockedHandle locked(fresh);
        uint8_t* buf = locked.bytes();
        err = e->fileSize ? plat::ReadFromStart(e->file, buf, e->fileSize) : 0;
        buf[e->fileSize + extra] = buf[e->fileSize + extra + 1] = 0;  // the spare bytes
    }
    if (err != 0) {
        DisposeXPHandle(fresh);
        return static_cast<int16_t>(err);
    }
    e->keptLines = l->lines;
    l->lines = fresh;
    l->lineCount = static_cast<int32_t>(e->fileSize / static_cast<uint32_t>(l->lineSize));
    l->sortCol = l->fileSortCol;
    l->staleCopy = 0;
    return kOk;
}

// Whether the file's bytes in the list's buffer are lines of the list's
// width: the first line's line end where the width puts it, and every whole
// line ending in the terminator. Bytes after the last whole line are no line
// and pass; a file that is not empty needs one whole line at least. A file cut
// at other places would be rewritten with its lines cut apart or hidden as a
// partial line (a width taken from the text of a list without lines, another
// program's lines of another width, a short line that the load let pass).
bool CopyIsWholeLines(const Edit* e) {
    const ListRec* l = e->list;
    if (e->fileSize == 0) return true;
    // A file shorter than one line of the width holds no line of it.
    const int32_t whole = static_cast<int32_t>(e->fileSize / static_cast<uint32_t>(l->lineSize));
    LockedHandle locked(l->lines);
    const uint8_t* buf = locked.bytes();
    int16_t lineSize = 0;
    uint8_t term = kTermNone;
    return FirstLineEnd(buf, e->fileSize, &lineSize, &term) && lineSize == l->lineSize &&
           term == l->terminator && FirstUnendedLine(buf, whole, lineSize, term) == whole;
}

// Steps shared by the three commands up to the point where the change is
// made: parameters, line image, key, file open, size and an up-to-date copy
// that divides into lines of the list's width. Returns kOk with the file
// open, or the command's failure.
int16_t Prepare(Edit* e) {
    Globals* g = e->g;
    ListRec* l = e->list;
    if (g->paramCount < 2) return kParamError;
    const int32_t len = ParamText(g, 2, 255, g->textBuf);
    if (len == 0) return kParamError;
    const bool writesText = e->kind != kRemove;
    // A line end or NUL in a text would end the line in the file early.
    if (writesText && HoldsLineEnd(g->textBuf + 1, len))
        return ParamRefused(g, 2, errtext::kLineEndInText);
    if (e->kind != kAdd) CutRsnKey(g, l);
    if (!PrepLine(g, l)) return kParamError;
    // The key column must lie within the line.
    if ((e->kind == kAdd ? l->fileSortCol : l->rsnCol) > l->lineSize) return kParamError;
    // Lines of no characters (a file of line ends alone) would take the
    // text and keep none of it.
    if (writesText && l->lineSize <= TerminatorLength(l->terminator))
        return ParamRefused(g, 2, errtext::kNoTextWidth);
    if (e->kind == kAdd) CutSortKey(g, l);
    int16_t r = OpenListFile(l, &e->file, true);
    if (r != kOk) return r;

    uint64_t size = 0;
    if (!plat::FileSize(e->file, &size) || size > kMaxFileSize) return kOutOfMemory;
    e->fileSize = static_cast<uint32_t>(size);

    bool current = false;
    r = MemCopyCurrent(g, l, &current);
    if (r != kOk) return r;
    const bool reread = !current || !CopyMatchesFile(e);
    if (reread) {
        r = Reread(e);
        if (r != kOk) return r;
    }
    if (!CopyIsWholeLines(e)) return kUnequalLines;
    if (e->kind == kAdd && !reread) {
        // The record is packed: grow a copy of the handle, then store it.
        XPHandle lines = l->lines;
        const bool grown = GrowTheHandle(&lines, static_cast<uint32_t>(l->lineSize));
        l->lines = lines;
        if (!grown) return kOutOfMemory;
    }
    return kOk;
}

uint8_t* LineAt(uint8_t* base, const ListRec* l, int32_t i) {
    return base + static_cast<size_t>(i) * static_cast<uint32_t>(l->lineSize);
}

// Takes line `from` out, moves the lines between it and `to` by one line
// into its place, and puts `line` (lineSize bytes) at `to`. Moving back
// (to, from) with the old line undoes it.
void MoveLine(uint8_t* base, const ListRec* l, int32_t from, int32_t to, const uint8_t* line) {
    const size_t size = static_cast<uint32_t>(l->lineSize);
    if (from < to)
        std::memmove(LineAt(base, l, from), LineAt(base, l, from + 1),
                     static_cast<size_t>(to - from) * size);
    else if (to < from)
        std::memmove(LineAt(base, l, to + 1), LineAt(base, l, to),
                     static_cast<size_t>(from - to) * size);
    std::memcpy(LineAt(base, l, to), line, size);
}

// Writes the buffer's first newSize bytes over the file and gives the file
// that length: a longer file gets its new end first, so that a full disk
// fails before any byte of content changes; a shorter one is cut after the
// write; one of the same length keeps its end. 0, or the system's error code.
uint32_t WriteBack(Edit* e, const uint8_t* base, uint32_t newSize) {
    if (newSize > e->fileSize) {
        const uint32_t err = plat::SetFileEnd(e->file, newSize);
        return err != 0 ? err : plat::WriteFromStart(e->file, base, newSize);
    }
    const uint32_t err = newSize ? plat::WriteFromStart(e->file, base, newSize) : 0;
    return err != 0 || newSize == e->fileSize ? err : plat::SetFileEnd(e->file, newSize);
}

}  // namespace

int16_t DoAddLine(Globals* g) {
    Edit e = Begin(g, kAdd);
    const int16_t r = Prepare(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    int32_t p = FindLine(g, false, l, l->fileSortCol, g->textBuf2);
    if (p < 0) p = l->lineCount;

    // The lines from p on and the bytes after the last whole line move up by
    // one line; the new line, terminator and all, goes into the gap.
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    uint32_t err;
    {
        LockedHandle locked(l->lines);
        uint8_t* base = locked.bytes();
        uint8_t* at = LineAt(base, l, p);
        const size_t moved = e.fileSize - static_cast<size_t>(p) * size;
        std::memmove(at + size, at, moved);
        std::memcpy(at, g->textBuf + 1, size);
        err = WriteBack(&e, base, e.fileSize + size);
        if (err != 0) {
            std::memmove(at, at + size, moved);
            RestoreFile(&e, base);
        }
    }
    if (err != 0) return WriteFailed(&e, err);
    Finish(&e);
    l->selLine = p;
    l->sortCol = l->fileSortCol;
    ++l->lineCount;
    l->selStamp = l->changeStamp = FreshStamp(l->selStamp);
    return kOk;
}

int16_t DoEditLine(Globals* g) {
    Edit e = Begin(g, kEdit);
    const int16_t r = Prepare(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    if (e.fileSize == 0) return Fail(&e, kListEmpty);
    const int32_t p = FindRsn(g, l, g->textBuf2 + 1, g->textBuf2[0]);
    if (p < 0) return Fail(&e, kLineNotFound);

    // The line takes the new text and, when its sort text puts it out of
    // order, moves to its place; the file keeps its length.
    const uint8_t* image = g->textBuf + 1;
    const int32_t to = PlaceOfEditedLine(g, l, p, image);
    uint32_t err;
    {
        uint8_t oldLine[kMaxImageSize];
        LockedHandle locked(l->lines);
        uint8_t* base = locked.bytes();
        std::memcpy(oldLine, LineAt(base, l, p), static_cast<uint32_t>(l->lineSize));
        MoveLine(base, l, p, to, image);
        err = WriteBack(&e, base, e.fileSize);
        if (err != 0) {
            MoveLine(base, l, to, p, oldLine);
            RestoreFile(&e, base);
        }
    }
    if (err != 0) return WriteFailed(&e, err);
    Finish(&e);
    l->selLine = to;
    l->sortCol = l->fileSortCol;
    l->selStamp = l->changeStamp = FreshStamp(l->selStamp);
    return kOk;
}

int16_t DoRemoveLine(Globals* g) {
    Edit e = Begin(g, kRemove);
    const int16_t r = Prepare(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    const int32_t p = FindRsn(g, l, g->textBuf2 + 1, g->textBuf2[0]);
    if (p < 0) return Fail(&e, kLineNotFound);

    // The lines after p and the bytes after the last whole line move down by
    // one line.
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    const uint32_t newSize = e.fileSize - size;
    uint32_t err;
    {
        uint8_t removed[kMaxImageSize];
        LockedHandle locked(l->lines);
        uint8_t* base = locked.bytes();
        uint8_t* at = LineAt(base, l, p);
        const size_t moved = e.fileSize - static_cast<size_t>(p + 1) * size;
        std::memcpy(removed, at, size);
        std::memmove(at, at + size, moved);
        err = WriteBack(&e, base, newSize);
        if (err != 0) {
            std::memmove(at + size, at, moved);
            std::memcpy(at, removed, size);
            RestoreFile(&e, base);
        }
    }
    if (err != 0) return WriteFailed(&e, err);
    // The buffer now holds one line less; a failure to shrink is harmless.
    XPHandle lines = l->lines;
    ResizeXPHandle(&lines, newSize ? newSize : 1);
    l->lines = lines;

    Finish(&e);
    --l->lineCount;
    l->selLine = p < l->lineCount ? p : p - 1;
    l->sortCol = l->fileSortCol;
    l->selStamp = l->changeStamp = FreshStamp(l->selStamp);
    return kOk;
}
