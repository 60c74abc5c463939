// AddLine, EditLine and RemoveLine: change the memory copy of a list and
// write what changed back to the list file at once, through the list file's
// module (listfile.h), which holds the file alone for the command, reads it
// again when it cannot prove the copy current, and journals the write-back.
//
// The result tells what happened. A command that returns a failure leaves
// the file's old bytes (it puts them back after a failed write) and the list
// as it was, or, when it had to read the file again, the list read from the
// file (or without lines, when that read failed). A command that returns 0
// has written the new bytes and holds the new lines. Bytes after the file's
// last whole line (a last line saved without its line end) are not a line;
// they stay the file's last bytes through every edit.
#include <cstring>

#include "entry/globals.h"
#include "entry/params.h"
#include "lists/commands.h"
#include "lists/error_texts.h"
#include "lists/line_division.h"
#include "lists/listfile.h"
#include "lists/registry.h"
#include "lists/rsn.h"
#include "lists/search.h"

namespace {

enum EditKind { kAdd, kEdit, kRemove };

// One editing command's state between its steps.
struct Edit {
    Globals* g;
    ListRec* list;
    EditKind kind;
    ListRec before;       // the record as it was, put back on failure
    listfile::File file;  // held alone from the open to the end
    bool reread = false;  // the copy was read from the file again
};

Edit Begin(Globals* g, EditKind kind) {
    Edit e{g, g->curList, kind, *g->curList, {}, false};
    return e;
}

// Ends a failed command. A list read again keeps what it read (the file's
// content; nothing else is held), divided in its own line size, as a load
// leaves it, and its selection within its lines; otherwise the list's fields
// are those it had. The caller has put back any bytes it moved in the buffer.
int16_t Fail(Edit* e, int16_t result) {
    listfile::Close(&e->file);
    ListRec* l = e->list;
    if (e->reread) {
        if (e->before.lineSize == 0) {
            // The width was the text's, not the list's.
            l->lineSize = 0;
            l->terminator = kTermNone;
            l->lineCount = 0;
        }
        if (l->selLine >= l->lineCount) l->selLine = l->lineCount - 1;
        return result;
    }
    XPHandle lines = l->lines;
    *l = e->before;
    l->lines = lines;
    return result;
}

// Ends a command whose write-back failed, the file's old bytes put back (or
// left in its journal for the next open): the list as Fail leaves it, not to
// be trusted until it is read again.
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

// The text, its line image and its key, before the file is touched.
int16_t ReadText(Edit* e) {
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
    const uint32_t size = e->file.size;
    if (size == 0) return true;
    // A file shorter than one line of the width holds no line of it.
    const int32_t whole = static_cast<int32_t>(size / static_cast<uint32_t>(l->lineSize));
    LockedHandle locked(l->lines);
    const uint8_t* buf = locked.bytes();
    int16_t lineSize = 0;
    uint8_t term = kTermNone;
    return FirstLineEnd(buf, size, &lineSize, &term) && lineSize == l->lineSize &&
           term == l->terminator && FirstUnendedLine(buf, whole, lineSize, term) == whole;
}

// Opens the file for the command and makes the memory copy its content, in
// whole lines of the list's width, with room for one more line when adding.
int16_t TakeFile(Edit* e) {
    Globals* g = e->g;
    ListRec* l = e->list;
    int16_t r = listfile::Open(g, l, true, &e->file);
    if (r != kOk) return r;
    const uint32_t size = e->file.size;
    const uint32_t room = e->kind == kAdd ? static_cast<uint32_t>(l->lineSize) : 0;
    const bool current = listfile::CopyIsCurrent(l, e->file) &&
                         static_cast<uint32_t>(l->lineCount) == size / l->lineSize;
    // A current copy without room for the new line is read into a larger
    // buffer too, rather than copied into one: never two copies at once.
    if (!current || SizeXPHandle(l->lines) < size + room + 2) {
        e->reread = true;
        r = listfile::Read(g, l, &e->file, room);
        if (r != kOk) return r;
    }
    return CopyIsWholeLines(e) ? kOk : kUnequalLines;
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

// Journals the span's old bytes, makes the change in the buffer (make) and
// writes it: 0, or the error code with the buffer as it was (undo) and the
// file's old bytes put back. *wrote tells whether the file was written to.
template <class Make, class Undo>
uint32_t WriteChange(Edit* e, const listfile::Span& span, const Make& make, const Undo& undo,
                     bool* wrote) {
    *wrote = false;
    const uint32_t oldSize = e->file.size;
    LockedHandle locked(e->list->lines);
    uint8_t* base = locked.bytes();
    uint32_t err = listfile::SaveOld(&e->file, base, span);
    if (err != 0) return err;
    make(base);
    *wrote = true;
    err = listfile::WriteNew(e->list, &e->file, base, span);
    if (err != 0) {
        undo(base);
        listfile::PutBackOld(e->list, &e->file, base, span);
    }
    // The two bytes after the file's bytes stay zero.
    const uint32_t end = err != 0 ? oldSize : span.newSize;
    base[end] = base[end + 1] = 0;
    return err;
}

// Ends a command whose change could not be made.
int16_t ChangeFailed(Edit* e, uint32_t err, bool wrote) {
    return wrote ? WriteFailed(e, err) : Fail(e, static_cast<int16_t>(err));
}

}  // namespace

int16_t DoAddLine(Globals* g) {
    Edit e = Begin(g, kAdd);
    int16_t r = ReadText(&e);
    if (r == kOk) r = TakeFile(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    int32_t p = FindLine(g, false, l, l->fileSortCol, g->textBuf2);
    if (p < 0) p = l->lineCount;

    // The lines from p on and the bytes after the last whole line move up by
    // one line; the new line, terminator and all, goes into the gap.
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    const uint32_t at = static_cast<uint32_t>(p) * size;
    const uint32_t fileSize = e.file.size;
    const uint8_t* image = g->textBuf + 1;
    auto insert = [&](uint8_t* base) {
        std::memmove(base + at + size, base + at, fileSize - at);
        std::memcpy(base + at, image, size);
    };
    auto undo = [&](uint8_t* base) { std::memmove(base + at, base + at + size, fileSize - at); };
    const listfile::Span span{at, fileSize + size, fileSize + size};
    bool wrote = false;
    const uint32_t err = WriteChange(&e, span, insert, undo, &wrote);
    if (err != 0) return ChangeFailed(&e, err, wrote);
    listfile::Close(&e.file);
    l->selLine = p;
    l->sortCol = l->fileSortCol;
    ++l->lineCount;
    l->selStamp = FreshStamp(l->selStamp);
    return kOk;
}

int16_t DoEditLine(Globals* g) {
    Edit e = Begin(g, kEdit);
    int16_t r = ReadText(&e);
    if (r == kOk) r = TakeFile(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    if (e.file.size == 0) return Fail(&e, kListEmpty);
    const int32_t p = FindRsn(g, l, g->textBuf2 + 1, g->textBuf2[0]);
    if (p < 0) return Fail(&e, kLineNotFound);

    // The line takes the new text and, when its sort text puts it out of
    // order, moves to its place; the lines between move by one, and the file
    // keeps its length.
    const int32_t to = PlaceOfEditedLine(g, l, p, g->textBuf + 1);
    const uint8_t* image = g->textBuf + 1;
    uint8_t old[kMaxImageSize];
    auto move = [&](uint8_t* base) {
        std::memcpy(old, LineAt(base, l, p), static_cast<uint32_t>(l->lineSize));
        MoveLine(base, l, p, to, image);
    };
    auto undo = [&](uint8_t* base) { MoveLine(base, l, to, p, old); };
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    const int32_t first = p < to ? p : to;
    const int32_t last = p < to ? to : p;
    const listfile::Span span{static_cast<uint32_t>(first) * size,
                              static_cast<uint32_t>(last + 1) * size, e.file.size};
    bool wrote = false;
    const uint32_t err = WriteChange(&e, span, move, undo, &wrote);
    if (err != 0) return ChangeFailed(&e, err, wrote);
    listfile::Close(&e.file);
    l->selLine = to;
    l->sortCol = l->fileSortCol;
    l->selStamp = FreshStamp(l->selStamp);
    return kOk;
}

int16_t DoRemoveLine(Globals* g) {
    Edit e = Begin(g, kRemove);
    int16_t r = ReadText(&e);
    if (r == kOk) r = TakeFile(&e);
    if (r != kOk) return Fail(&e, r);
    ListRec* l = e.list;

    const int32_t p = FindRsn(g, l, g->textBuf2 + 1, g->textBuf2[0]);
    if (p < 0) return Fail(&e, kLineNotFound);

    // The lines after p and the bytes after the last whole line move down by
    // one line.
    const uint32_t size = static_cast<uint32_t>(l->lineSize);
    const uint32_t at = static_cast<uint32_t>(p) * size;
    const uint32_t moved = e.file.size - at - size;
    uint8_t removed[kMaxImageSize];
    auto remove = [&](uint8_t* base) {
        std::memcpy(removed, base + at, size);
        std::memmove(base + at, base + at + size, moved);
    };
    auto undo = [&](uint8_t* base) {
        std::memmove(base + at + size, base + at, moved);
        std::memcpy(base + at, removed, size);
    };
    const uint32_t newSize = e.file.size - size;
    const listfile::Span span{at, newSize, newSize};
    bool wrote = false;
    const uint32_t err = WriteChange(&e, span, remove, undo, &wrote);
    if (err != 0) return ChangeFailed(&e, err, wrote);
    listfile::Close(&e.file);
    --l->lineCount;
    l->selLine = p < l->lineCount ? p : p - 1;
    l->sortCol = l->fileSortCol;
    l->selStamp = FreshStamp(l->selStamp);
    return kOk;
}
