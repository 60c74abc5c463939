// The rollback journal of a list file. Before a write-back overwrites a byte
// of the file, the bytes it overwrites, the file's old length and time and
// its new length go into a file beside it, named like it with "-journal"
// after the name, flushed to the disk. Once the file holds its new bytes,
// flushed, the journal is made invalid (its header zeroed and flushed) and
// removed. A valid journal found later was left by a crash in the middle of a
// write-back: putting its bytes back gives the file as it was before.
#pragma once
#include <cstdint>

#include "platform/platform.h"

namespace journal {

constexpr char kSuffix[] = "-journal";
// Room for a journal's path: a list path of 255 characters and the suffix.
constexpr uint32_t kPathRoom = 256 + sizeof kSuffix;

// What one write-back does to the file.
struct Change {
    uint64_t oldTime;         // the file's last-write time before it
    uint32_t oldSize;         // its length before
    uint32_t newSize;         // its length after
    uint32_t offset;          // the first byte it overwrites
    const uint8_t* oldBytes;  // the file's bytes from offset, as they are now
    uint32_t count;           // how many it overwrites (or cuts off)
};

// The journal of one write-back, from Begin to End.
struct Journal {
    plat::FileHandle handle = nullptr;  // null: the write-back goes without one
    char path[kPathRoom] = {};
};

// Writes and flushes the journal of a change to the list file at listPath.
// Returns 0 with j->handle set, or 0 with j->handle null when no journal can
// be made there (a folder in which the user may not create files, a name
// taken by a file or link that is not ours, a path too long for one): the
// write-back then goes on without one. Returns the system's error code when
// the journal could be made but not written; nothing is left behind then.
uint32_t Begin(const char* listPath, const Change& change, Journal* j);

// Makes the journal invalid (its header zeroed and flushed) and removes it.
// Returns 0, or the error code when it could not be made invalid: it then
// stays valid, and the file must hold its old bytes again (a later open puts
// them back otherwise). A journal that cannot be removed once invalid is
// harmless.
uint32_t End(Journal* j);

// Closes the journal and leaves it valid, for a write-back whose old bytes
// could not be put back: the next open of the file puts them back.
void Keep(Journal* j);

// What lies beside the list file at listPath, which is fileSize bytes long.
enum class Found {
    kNone,     // no journal
    kValid,    // left by a crash: the file must get its old bytes back
    kUseless,  // left incomplete (the file was not touched yet), invalid, or
               // made for a file of other lengths: to be removed, not applied
};
Found Look(const char* listPath, uint32_t fileSize);

// Acts on what Look found, under the same hold of the file: puts a valid
// journal's old bytes back into the file (open for writing), with its old
// length and time, flushed, and ends the journal; removes a useless one. 0,
// or the system's error code (the journal then stays).
uint32_t Recover(const char* listPath, plat::FileHandle file, Found found);

}  // namespace journal
