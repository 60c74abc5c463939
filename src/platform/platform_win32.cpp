// Win32 body of the platform layer.
#include <windows.h>

#include "platform/fault.h"
#include "platform/module.h"
#include "platform/platform.h"

namespace plat {
namespace {
// Returns the thread's last error, or the fallback when that is 0, so a failing call never reports
// 0, which callers read as success.
uint32_t LastErrorOr(uint32_t fallback) {
    const DWORD e = GetLastError();
    return e ? static_cast<uint32_t>(e) : fallback;
}

// FILETIME already counts 100-ns units from 1601 UTC, the layer's own time form, so the two halves
// are only joined.
uint64_t FromFileTime(const FILETIME& ft) {
    return (static_cast<uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// A synchronous read or write at a file offset.
OVERLAPPED AtOffset(uint64_t offset) {
    // A zeroed OVERLAPPED carries no event. On a handle opened without FILE_FLAG_OVERLAPPED the
    // call still completes before returning, but it reads or writes at Offset/OffsetHigh instead
    // of the file pointer.
    OVERLAPPED at = {};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return at;
}
}  // namespace

uint32_t FullPath(const char* path, char* out, uint32_t cap) {
    char probe[1];
    // With too small a buffer the call answers the size that the full form
    // needs, its NUL included.
    const DWORD need = GetFullPathNameA(path, 1, probe, nullptr);
    if (need == 0) return 0;
    // need counts the NUL. A 20-character full form gives 21, so cap 20 returns 20 with out
    // unwritten, and cap 21 goes on.
    if (need > cap) return need - 1;
    const DWORD n = GetFullPathNameA(path, cap, out, nullptr);
    // The second call returns the length without the NUL. Any other answer, such as a form that
    // grew between the two calls, gives 0.
    return n > 0 && n < cap ? n : 0;
}

uint32_t OpenFile(const char* path, bool forWrite, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrSharingViolation;
    if (forWrite && fault::Hit(fault::kDenyWrite)) return kErrAccessDenied;
    SECURITY_ATTRIBUTES sa;
    sa.nLength = sizeof sa;
    sa.lpSecurityDescriptor = nullptr;
    sa.bInheritHandle = FALSE;
    const DWORD access = forWrite ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    // Share mode FILE_SHARE_READ lets others read but not write. CreateFileA fails at once with a
    // sharing violation, without waiting, when this conflicts with the access or sharing of
    // handles already open.
    HANDLE h = CreateFileA(path, access, FILE_SHARE_READ, &sa, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrorOr(kErrFileNotFound);
    *out = h;
    return 0;
}

uint32_t CreateNewFile(const char* path, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    // The crash point comes before the create, so a test can end the process with no file made.
    fault::CrashPoint();
    // CREATE_NEW fails on any name that exists, a link included.
    HANDLE h = CreateFileA(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const uint32_t e = LastErrorOr(kErrAccessDenied);
        // ERROR_ALREADY_EXISTS (183) is folded into kErrFileExists, so callers test one code for a
        // taken name.
        return e == ERROR_ALREADY_EXISTS ? kErrFileExists : e;
    }
    *out = h;
    return 0;
}

uint32_t OpenOwnFile(const char* path, bool forWrite, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    const DWORD access = forWrite ? (GENERIC_READ | GENERIC_WRITE) : GENERIC_READ;
    // The link itself is opened, not what it leads to, and then refused.
    HANDLE h = CreateFileA(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastErrorOr(kErrFileNotFound);
    BY_HANDLE_FILE_INFORMATION info;
    // The attributes are read through the handle. A reparse point or a folder is refused with
    // access denied, and the handle is closed first so none leaks.
    if (!GetFileInformationByHandle(h, &info) ||
        (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        CloseHandle(h);
        return kErrAccessDenied;
    }
    *out = h;
    return 0;
}

void CloseFile(FileHandle f) {
    if (f) CloseHandle(static_cast<HANDLE>(f));
}

uint32_t RemoveFile(const char* path) {
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    fault::CrashPoint();
    return DeleteFileA(path) ? 0 : LastErrorOr(kErrAccessDenied);
}

bool PathExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool FileState(FileHandle f, uint64_t* time, uint64_t* size) {
    if (fault::Hit(fault::kFile)) return false;
    HANDLE h = static_cast<HANDLE>(f);
    FILETIME ft;
    LARGE_INTEGER li;
    // Only the last-write time is asked for. A negative size is refused so that the unsigned cast
    // cannot wrap.
    if (!GetFileTime(h, nullptr, nullptr, &ft) || !GetFileSizeEx(h, &li) || li.QuadPart < 0)
        return false;
    *time = FromFileTime(ft);
    *size = static_cast<uint64_t>(li.QuadPart);
    return true;
}

bool PathState(const char* path, uint64_t* time, uint64_t* size) {
    if (fault::Hit(fault::kFile)) return false;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data)) return false;
    *time = FromFileTime(data.ftLastWriteTime);
    *size = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return true;
}

uint32_t SetWriteTime(FileHandle f, uint64_t time) {
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    fault::CrashPoint();
    FILETIME ft;
    // Unlike the POSIX body, no range check is needed: the value is already a FILETIME and is only
    // split into its halves.
    ft.dwLowDateTime = static_cast<DWORD>(time);
    ft.dwHighDateTime = static_cast<DWORD>(time >> 32);
    return SetFileTime(static_cast<HANDLE>(f), nullptr, nullptr, &ft) ? 0
                                                                     : LastErrorOr(kErrAccessDenied);
}

uint32_t ReadAt(FileHandle f, uint64_t offset, void* buf, uint32_t n) {
    if (fault::Hit(fault::kFile)) return kErrReadFault;
    OVERLAPPED at = AtOffset(offset);
    DWORD got = 0;
    if (!ReadFile(static_cast<HANDLE>(f), buf, n, &got, &at)) {
        const DWORD e = GetLastError();
        return e == ERROR_HANDLE_EOF ? kErrHandleEof : LastErrorOr(kErrReadFault);
    }
    // A read that succeeds with fewer bytes than asked, as one reaching past the end does, also
    // counts as kErrHandleEof, which keeps reads exact.
    return got == n ? 0 : kErrHandleEof;
}

uint32_t WriteAt(FileHandle f, uint64_t offset, const void* buf, uint32_t n) {
    if (fault::Hit(fault::kFile)) return kErrDiskFull;
    fault::CrashPoint();
    OVERLAPPED at = AtOffset(offset);
    DWORD put = 0;
    if (!WriteFile(static_cast<HANDLE>(f), buf, n, &put, &at)) return LastErrorOr(kErrWriteFault);
    return put == n ? 0 : kErrWriteFault;
}

uint32_t SetFileEnd(FileHandle f, uint32_t size) {
    if (fault::Hit(fault::kFile)) return kErrDiskFull;
    fault::CrashPoint();
    HANDLE h = static_cast<HANDLE>(f);
    LARGE_INTEGER li;
    // size is a uint32_t, so the file stays under 4 GiB. Moving the file pointer leaves ReadAt and
    // WriteAt unaffected, as they pass their own offsets.
    li.QuadPart = size;
    if (!SetFilePointerEx(h, li, nullptr, FILE_BEGIN)) return LastErrorOr(kErrWriteFault);
    if (!SetEndOfFile(h)) return LastErrorOr(kErrWriteFault);
    return 0;
}

uint32_t FlushFile(FileHandle f) {
    if (fault::Hit(fault::kFile)) return kErrWriteFault;
    fault::CrashPoint();
    return FlushFileBuffers(static_cast<HANDLE>(f)) ? 0 : LastErrorOr(kErrWriteFault);
}

void Sleep(uint32_t milliseconds) { ::Sleep(milliseconds); }

bool LocalCalendar(uint64_t fileTime, CalendarTime* out) {
    FILETIME utc, local;
    utc.dwLowDateTime = static_cast<DWORD>(fileTime);
    utc.dwHighDateTime = static_cast<DWORD>(fileTime >> 32);
    SYSTEMTIME st;
    // FileTimeToLocalFileTime applies the time-zone bias in effect now, not the one at the file's
    // date.
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &st)) return false;
    out->year = st.wYear;
    out->month = st.wMonth;
    out->day = st.wDay;
    out->hour = st.wHour;
    out->minute = st.wMinute;
    out->second = st.wSecond;
    return true;
}

uint32_t TickCount() { return GetTickCount(); }

namespace {
HCURSOR SharedCursor(LPCSTR id) {
    // With LR_SHARED the system owns the cursor, so it is never destroyed here, and loading it
    // again returns the same handle.
    return static_cast<HCURSOR>(
        LoadImageA(nullptr, id, IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
}
}  // namespace

// SetCursor returns the cursor it replaced, possibly null, which RestoreCursor puts back.
void* ShowWaitCursor() { return SetCursor(SharedCursor(IDC_WAIT)); }

void RestoreCursor(void* previous) {
    // A null previous cursor would leave none shown, so the arrow is used instead.
    SetCursor(previous ? static_cast<HCURSOR>(previous) : SharedCursor(IDC_ARROW));
}

void Beep(uint32_t frequency, uint32_t milliseconds) { ::Beep(frequency, milliseconds); }

void MessageBeepAsterisk() { MessageBeep(MB_ICONASTERISK); }

uint32_t KeyboardDelaySetting() {
    int delay = 1;
    if (!SystemParametersInfoA(SPI_GETKEYBOARDDELAY, 0, &delay, 0)) delay = 1;
    // Clamped to 0..3, the range the header promises, with 1 when the setting cannot be read.
    if (delay < 0) delay = 0;
    if (delay > 3) delay = 3;
    return static_cast<uint32_t>(delay);
}

uint32_t DoubleClickTime() { return GetDoubleClickTime(); }

int32_t LoadCatalogueString(uint32_t id, char* buf, int32_t max) {
    if (max <= 0) return 0;
    buf[0] = '\0';
    // LoadStringA copies at most max - 1 characters plus a NUL and returns the count without it,
    // or 0 when the string is absent.
    return LoadStringA(static_cast<HINSTANCE>(hInstLib), id, buf, max);
}

}  // namespace plat
