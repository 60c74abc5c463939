// The thin layer over the operating system that the core uses. One body for
// Win32 (platform_win32.cpp) and one for POSIX (platform_posix.cpp); nothing
// else in the core calls the system directly.
//
// Error codes are Win32 system error codes in both bodies (the POSIX body
// maps errno), so a failed file operation reports the same code everywhere.
#pragma once
#include <cstdint>

namespace plat {

// An open file; null when none.
typedef void* FileHandle;

// Win32 error codes that the core and the tests name.
constexpr uint32_t kErrFileNotFound = 2;
constexpr uint32_t kErrPathNotFound = 3;
constexpr uint32_t kErrAccessDenied = 5;
constexpr uint32_t kErrNotEnoughMemory = 8;
constexpr uint32_t kErrWriteFault = 29;
constexpr uint32_t kErrReadFault = 30;
constexpr uint32_t kErrSharingViolation = 32;
constexpr uint32_t kErrLockViolation = 33;
constexpr uint32_t kErrHandleEof = 38;
constexpr uint32_t kErrFileExists = 80;
constexpr uint32_t kErrDiskFull = 112;
constexpr uint32_t kErrIoDevice = 1117;

// The full form of a path: a relative one joined to the working folder (on
// Win32 as GetFullPathNameA forms it; on POSIX joined as written, no link
// resolved). Returns its length, and writes it with a NUL into out when it
// fits in cap bytes; 0 when it cannot be formed.
uint32_t FullPath(const char* path, char* out, uint32_t cap);

// Opens an existing file. Other readers are admitted, other writers refused:
// a reader holds the file shared, a writer alone (a sharing violation, never
// a wait, when another holds it). forWrite asks for read and write access.
// Returns 0 or a system error code; *out is null on failure.
uint32_t OpenFile(const char* path, bool forWrite, FileHandle* out);
// Creates a file for reading and writing that must not exist yet: a name
// already taken, by a file or by a link, fails (kErrFileExists), so that no
// file placed there by someone else is ever written.
uint32_t CreateNewFile(const char* path, FileHandle* out);
// Opens an existing file that the program made (one it created with
// CreateNewFile), never through a link.
uint32_t OpenOwnFile(const char* path, bool forWrite, FileHandle* out);
void CloseFile(FileHandle f);
uint32_t RemoveFile(const char* path);
bool PathExists(const char* path);

// The file's last-write time (100-ns units since 1601-01-01 UTC) and size,
// read through the open file. False when they cannot be read.
bool FileState(FileHandle f, uint64_t* time, uint64_t* size);
// The same, found by the path without opening the file.
bool PathState(const char* path, uint64_t* time, uint64_t* size);
// Sets the file's last-write time through the open file. 0 or an error code.
uint32_t SetWriteTime(FileHandle f, uint64_t time);

// Reads exactly n bytes at offset. 0 or a system error code (a short read is
// an error: kErrHandleEof).
uint32_t ReadAt(FileHandle f, uint64_t offset, void* buf, uint32_t n);
// Writes n bytes at offset. 0 or a system error code.
uint32_t WriteAt(FileHandle f, uint64_t offset, const void* buf, uint32_t n);
// Makes the file exactly size bytes long, reserving the space when it grows,
// so that a full disk fails here rather than half way through a write.
uint32_t SetFileEnd(FileHandle f, uint32_t size);
// Writes what the system holds of the file's content to the disk.
uint32_t FlushFile(FileHandle f);

// Waits so many milliseconds.
void Sleep(uint32_t milliseconds);

struct CalendarTime {
    uint16_t year, month, day, hour, minute, second;
};
// Local calendar date and time of a file time. False when it cannot convert.
bool LocalCalendar(uint64_t fileTime, CalendarTime* out);

// Milliseconds since system start (wraps every 49.7 days).
uint32_t TickCount();

// Wait cursor around long work: returns the cursor to restore.
void* ShowWaitCursor();
void RestoreCursor(void* previous);

// Sounds.
void Beep(uint32_t frequency, uint32_t milliseconds);
void MessageBeepAsterisk();

// System settings read once at load.
uint32_t KeyboardDelaySetting();   // 0..3
uint32_t DoubleClickTime();        // milliseconds

// Catalogue string number id (13005..13024) into buf, NUL-terminated, at
// most max - 1 characters. Returns the number of characters, 0 if absent.
int32_t LoadCatalogueString(uint32_t id, char* buf, int32_t max);

}  // namespace plat
