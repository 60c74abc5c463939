// The list file: the one module that opens, reads and writes a list's file.
// LoadList, the editing commands and VanduIsCurrent reach the file through it
// alone.
//
// A command holds the file from Open to Close: shared while it reads,
// alone while it edits, so that it decides whether its memory copy is the
// file's content, and records the file's new state, while no other writer
// can change it. A file that another writer holds is waited for, up to two
// seconds. A write-back that a crash interrupted is put back first (its
// journal: journal.h). A memory copy is trusted only when the file proves it
// unchanged: its last-write time and size are those recorded for the copy,
// and that time is a stamp that a write-back of this program set through
// the open file, one that no other write gives (its 100-ns units end in 777,
// and it comes after every time the file had). Where a volume keeps times
// too coarse to hold the stamp (FAT keeps two seconds), or another program
// wrote last, the copy is read again.
#pragma once
#include <cstdint>

#include "lists/journal.h"
#include "lists/listrec.h"
#include "platform/platform.h"

struct Globals;

namespace listfile {

// A list file held by one command.
struct File {
    plat::FileHandle handle = nullptr;
    const char* path = nullptr;
    bool forWrite = false;
    uint32_t size = 0;  // its length and last-write time, read under the hold
    uint64_t time = 0;
    journal::Journal journal;  // of the write-back under way
};

// How long an open waits for a file that another writer holds.
constexpr uint32_t kBusyWaitMs = 2000;

// Opens the list's file for reading or for editing, waiting up to two
// seconds (with the wait cursor) while another writer holds it, and puts
// back the old bytes of a write-back that a crash interrupted. kOk, or
// kCannotOpen with the error text that says why: "file not found", "access
// denied", "file in use", "out of memory", "file too large", "file needs
// recovery" (a crash left a journal that a reader may not apply) or "cannot
// open file".
int16_t Open(Globals* g, const ListRec* list, bool forWrite, File* f);
void Close(File* f);

// Whether the file proves the list's memory copy to be its content: see
// above. A copy sorted on another column than the file's is not.
bool CopyIsCurrent(const ListRec* list, const File& f);

// VanduIsCurrent's answer, without opening or waiting: whether the file's
// time and size, found by its path, are those recorded for the copy. kOk, or
// kFileNotFound when the file cannot be found.
int16_t CopyLooksCurrent(const ListRec* list, bool* current);

// Reads the whole file into the list's buffer, with room for `room` more
// bytes, and records its state; the list is then in file order, its line
// count the whole lines of its line size. The buffer is used in place when
// it is large enough; otherwise it is released before a larger one is taken,
// so that two copies are never held at once. A failure leaves the list
// without lines: kOutOfMemory ("out of memory"), or the system's error code
// of the read.
int16_t Read(Globals* g, ListRec* list, File* f, uint32_t room);

// The list without lines: no buffer, no lines, no width, nothing recorded.
void ForgetLines(ListRec* list);

// The bytes of a write-back: [from, to) of the buffer are new, and the file
// becomes newSize bytes long. The file's bytes outside that span do not
// change.
struct Span {
    uint32_t from;
    uint32_t to;
    uint32_t newSize;
};

// Before the buffer changes: journals the file's bytes that the span
// overwrites or cuts off, taken from the buffer (the current copy). 0, or
// the system's error code (then nothing was written).
uint32_t SaveOld(File* f, const uint8_t* base, const Span& span);
// After the buffer changes: writes the span over the file, gives the file its
// new length, flushes it, ends the journal, stamps the file's time and
// records its new state in the list. 0, or the system's error code: then the
// caller puts the buffer back and calls PutBackOld.
uint32_t WriteNew(ListRec* list, File* f, const uint8_t* base, const Span& span);
// After a failed WriteNew, with the buffer as it was: writes the old bytes
// back and the old length, and ends the journal. When that fails too the
// journal stays, and the next open of the file puts them back. The list's
// copy is not trusted again until it is read.
void PutBackOld(ListRec* list, File* f, const uint8_t* base, const Span& span);

}  // namespace listfile
