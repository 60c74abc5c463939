#include "lists/listfile.h"

#include <cstring>

#include "entry/globals.h"
#include "host/memory.h"
#include "lists/commands.h"
#include "lists/error_texts.h"

namespace listfile {
namespace {

constexpr uint64_t kMaxFileSize = 0x7FFFFFFFull;  // below 2 GiB
constexpr uint32_t kRetryMs = 10;
constexpr uint32_t kSpare = 2;  // zero bytes after the file's bytes
// Room kept after a list's bytes, so that a run of AddLine does not have to
// take a larger buffer (and read the file into it) at every line: an eighth
// of the list, at least 64 KiB, at most 4 MiB.
constexpr uint32_t kMinReserve = 64 * 1024;
constexpr uint32_t kMaxReserve = 4 * 1024 * 1024;

// A stamp's 100-ns units end in this: a time that the kernel or another
// program gives a write has it only by chance, and then is not the time
// recorded for a copy.
constexpr uint64_t kStampModulus = 1000;
constexpr uint64_t kStampMark = 777;

bool IsStamp(uint64_t time) { return time % kStampModulus == kStampMark; }

// The first stamp after a time.
uint64_t StampAfter(uint64_t time) {
    const uint64_t next = time + 1;
    return next + (kStampMark + kStampModulus - next % kStampModulus) % kStampModulus;
}

uint32_t Reserve(uint32_t size) {
    const uint32_t eighth = size / 8;
    return eighth < kMinReserve ? kMinReserve : eighth > kMaxReserve ? kMaxReserve : eighth;
}

int16_t Refuse(Globals* g, const ErrorText& why) {
    g->errorText = why.text;
    return kCannotOpen;
}

const ErrorText& TextOfOpenError(uint32_t err) {
    switch (err) {
        case plat::kErrFileNotFound:
        case plat::kErrPathNotFound: return errtext::kFileNotFound;
        case plat::kErrAccessDenied: return errtext::kAccessDenied;
        case plat::kErrSharingViolation:
        case plat::kErrLockViolation: return errtext::kFileInUse;
        case plat::kErrNotEnoughMemory: return errtext::kOutOfMemory;
        default: return errtext::kCannotOpen;
    }
}

// Opens the file, trying again for up to two seconds while another writer
// holds it (a sharing violation), with the wait cursor shown meanwhile.
uint32_t OpenWaiting(const char* path, bool forWrite, plat::FileHandle* handle) {
    const uint32_t start = plat::TickCount();
    void* cursor = nullptr;
    bool waiting = false;
    uint32_t err;
    for (;;) {
        err = plat::OpenFile(path, forWrite, handle);
        if (err != plat::kErrSharingViolation && err != plat::kErrLockViolation) break;
        if (plat::TickCount() - start >= kBusyWaitMs) break;
        if (!waiting) {
            cursor = plat::ShowWaitCursor();
            waiting = true;
        }
        plat::Sleep(kRetryMs);
    }
    if (waiting) plat::RestoreCursor(cursor);
    return err;
}

// Puts back the old bytes that a crash left in the file's journal. A reader
// holds the file shared: it takes the file for writing to do so, and a
// reader that may not write it refuses it rather than read a torn file.
int16_t RecoverIfNeeded(Globals* g, File* f, uint64_t size) {
    journal::Found found = journal::Look(f->path, static_cast<uint32_t>(size));
    if (found == journal::Found::kNone) return kOk;
    if (found == journal::Found::kUseless) {
        // The file was not touched by it. No writer holds the file while it
        // is held, even shared: it is removed, when the folder allows.
        journal::Recover(f->path, f->handle, found);
        return kOk;
    }
    if (!f->forWrite) {
        plat::CloseFile(f->handle);
        const uint32_t err = OpenWaiting(f->path, true, &f->handle);
        if (err == plat::kErrAccessDenied) return Refuse(g, errtext::kNeedsRecovery);
        if (err != 0) return Refuse(g, TextOfOpenError(err));
        // Another process may have put the bytes back while the file was
        // not held.
        uint64_t time = 0;
        if (!plat::FileState(f->handle, &time, &size)) return Refuse(g, errtext::kCannotOpen);
        found = journal::Look(f->path, static_cast<uint32_t>(size));
    }
    if (journal::Recover(f->path, f->handle, found) != 0)
        return Refuse(g, errtext::kNeedsRecovery);
    return kOk;
}

// Whether the list holds a copy in file order, not marked stale, recorded
// with the file's time and size given.
bool CopyMatches(const ListRec* list, uint64_t time, uint64_t size) {
    return list->lines && !list->staleCopy && list->sortCol == list->fileSortCol &&
           ListFileTime(list) == time && list->fileSize == size;
}

// Writes the file's new state into the list: what its copy is now.
void Record(ListRec* list, const File& f) {
    SetListFileTime(list, f.time);
    list->fileSize = f.size;
    list->staleCopy = 0;
}

// The end of the file's bytes that a span overwrites or cuts off: a span
// that changes the length reaches to the old end.
uint32_t SavedEnd(const File& f, const Span& span) {
    const uint32_t end = span.newSize == f.size ? span.to : f.size;
    return end > span.from ? end : span.from;
}

// Gives the file's time a stamp that comes after every time it had and that
// no other write gives, and records the state. When the volume cannot keep
// the stamp (coarse times) or the time cannot be set, the time read back is
// recorded, and the copy is read again before its next use.
void Stamp(ListRec* list, File* f, uint32_t newSize) {
    uint64_t time = 0, size = 0;
    if (!plat::FileState(f->handle, &time, &size)) {
        list->staleCopy = 1;
        return;
    }
    const uint64_t stamp = StampAfter(time > f->time ? time : f->time);
    uint64_t back = 0;
    if (plat::SetWriteTime(f->handle, stamp) == 0 && plat::FileState(f->handle, &back, &size))
        time = back;
    f->time = time;
    f->size = newSize;
    Record(list, *f);
}

}  // namespace

int16_t Open(Globals* g, const ListRec* list, bool forWrite, File* f) {
    f->path = reinterpret_cast<const char*>(list->path + 1);
    f->forWrite = forWrite;
    const uint32_t err = OpenWaiting(f->path, forWrite, &f->handle);
    if (err != 0) return Refuse(g, TextOfOpenError(err));
    uint64_t time = 0, size = 0;
    int16_t r = kOk;
    if (!plat::FileState(f->handle, &time, &size))
        r = Refuse(g, errtext::kCannotOpen);
    else if (size > kMaxFileSize)
        r = Refuse(g, errtext::kFileTooLarge);
    else
        r = RecoverIfNeeded(g, f, size);
    if (r == kOk && !plat::FileState(f->handle, &time, &size)) r = Refuse(g, errtext::kCannotOpen);
    if (r != kOk) {
        Close(f);
        return r;
    }
    f->time = time;
    f->size = static_cast<uint32_t>(size);
    return kOk;
}

void Close(File* f) {
    // A journal still open belongs to a write-back that did not end: left
    // valid, it puts the file's old bytes back at the next open.
    if (f->journal.handle) journal::Keep(&f->journal);
    plat::CloseFile(f->handle);
    f->handle = nullptr;
}

bool CopyIsCurrent(const ListRec* list, const File& f) {
    return CopyMatches(list, f.time, f.size) && IsStamp(f.time);
}

int16_t CopyLooksCurrent(const ListRec* list, bool* current) {
    *current = false;
    uint64_t time = 0, size = 0;
    if (!plat::PathState(reinterpret_cast<const char*>(list->path + 1), &time, &size))
        return kFileNotFound;
    *current = CopyMatches(list, time, size);
    return kOk;
}

void ForgetLines(ListRec* list) {
    if (list->lines) DisposeXPHandle(list->lines);
    list->lines = nullptr;
    list->lineCount = 0;
    list->lineSize = 0;
    list->terminator = kTermNone;
    list->staleCopy = 0;
    list->fileSize = 0;
}

int16_t Read(Globals* g, ListRec* list, File* f, uint32_t room) {
    const uint32_t need = f->size + room + kSpare;
    if (!list->lines || SizeXPHandle(list->lines) < need) {
        // The old buffer goes first: the list's memory is never held twice.
        if (list->lines) DisposeXPHandle(list->lines);
        list->lines = nullptr;
        XPHandle lines = NewXPHandle(need + Reserve(f->size));
        if (!lines) lines = NewXPHandle(need);
        if (!lines) {
            ForgetLines(list);
            g->errorText = errtext::kOutOfMemory.text;
            return kOutOfMemory;
        }
        list->lines = lines;
    }
    uint32_t err;
    {
        LockedHandle locked(list->lines);
        uint8_t* buf = locked.bytes();
        err = f->size ? plat::ReadAt(f->handle, 0, buf, f->size) : 0;
        buf[f->size] = buf[f->size + 1] = 0;
    }
    if (err != 0) {
        ForgetLines(list);
        return static_cast<int16_t>(err);
    }
    list->lineCount = list->lineSize > 0 ? static_cast<int32_t>(f->size / list->lineSize) : 0;
    list->sortCol = list->fileSortCol;
    Record(list, *f);
    return kOk;
}

uint32_t SaveOld(File* f, const uint8_t* base, const Span& span) {
    const uint32_t end = SavedEnd(*f, span);
    const journal::Change change{f->time, f->size, span.newSize, span.from, base + span.from,
                                 end - span.from};
    return journal::Begin(f->path, change, &f->journal);
}

uint32_t WriteNew(ListRec* list, File* f, const uint8_t* base, const Span& span) {
    // A longer file gets its new end first, so that a full disk fails before
    // a byte changes; a shorter one is cut after the write.
    uint32_t err = 0;
    if (span.newSize > f->size) err = plat::SetFileEnd(f->handle, span.newSize);
    if (err == 0 && span.to > span.from)
        err = plat::WriteAt(f->handle, span.from, base + span.from, span.to - span.from);
    if (err == 0 && span.newSize < f->size) err = plat::SetFileEnd(f->handle, span.newSize);
    if (err == 0) err = plat::FlushFile(f->handle);
    if (err == 0) err = journal::End(&f->journal);
    if (err != 0) return err;
    Stamp(list, f, span.newSize);
    return 0;
}

void PutBackOld(ListRec* list, File* f, const uint8_t* base, const Span& span) {
    const uint32_t end = SavedEnd(*f, span);
    uint32_t err = end > span.from
                       ? plat::WriteAt(f->handle, span.from, base + span.from, end - span.from)
                       : 0;
    if (err == 0 && span.newSize != f->size) err = plat::SetFileEnd(f->handle, f->size);
    if (err == 0) err = plat::FlushFile(f->handle);
    if (err == 0) err = journal::End(&f->journal);
    if (err != 0) journal::Keep(&f->journal);
    list->staleCopy = 1;
}

}  // namespace listfile
