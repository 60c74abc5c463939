// POSIX body of the platform layer. flock gives the Win32 share results:
// a shared lock for readers, an exclusive one for writers, never waiting.
//
// 64-bit file offsets in the 32-bit build, as Win32 has them: a file of 2 GiB
// or more opens and shows its size (and is refused as too large), rather
// than failing to open.
#define _FILE_OFFSET_BITS 64
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <climits>
#include <cstring>
#include <string>

#include <catalogue.h>

#include "platform/fault.h"
#include "platform/platform.h"

namespace plat {
namespace {

// File handles carry fd + 1 so that a valid handle is never null.
inline int Fd(FileHandle f) { return static_cast<int>(reinterpret_cast<intptr_t>(f)) - 1; }
inline FileHandle Handle(int fd) { return reinterpret_cast<FileHandle>(static_cast<intptr_t>(fd + 1)); }

uint32_t FromErrno(int e) {
    switch (e) {
        case 0: return 0;
        case ENOENT: return kErrFileNotFound;
        case ENOTDIR: case ENAMETOOLONG: return kErrPathNotFound;
        case EEXIST: return kErrFileExists;
        case ELOOP: return kErrAccessDenied;
        case EACCES: case EPERM: case EISDIR: case EROFS: return kErrAccessDenied;
        case ENOMEM: return kErrNotEnoughMemory;
        case EWOULDBLOCK: return kErrSharingViolation;
        case ENOSPC: case EDQUOT: case EFBIG: return kErrDiskFull;
        default: return kErrIoDevice;
    }
}

// 100-ns intervals between 1601-01-01 and 1970-01-01.
constexpr uint64_t kEpochDelta = 116444736000000000ULL;

uint64_t FileTimeOf(const struct timespec& t) {
    const int64_t units = static_cast<int64_t>(t.tv_sec) * 10000000LL + t.tv_nsec / 100;
    return static_cast<uint64_t>(units) + kEpochDelta;
}

}  // namespace

uint32_t FullPath(const char* path, char* out, uint32_t cap) {
    std::string full;
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (!::getcwd(cwd, sizeof cwd)) return 0;
        full = cwd;
        if (full.back() != '/') full += '/';
    }
    full += path;
    const uint32_t n = static_cast<uint32_t>(full.size());
    if (n < cap) std::memcpy(out, full.c_str(), n + 1);
    return n;
}

uint32_t OpenFile(const char* path, bool forWrite, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrSharingViolation;
    if (forWrite && fault::Hit(fault::kDenyWrite)) return kErrAccessDenied;
    const int fd = ::open(path, (forWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return kErrAccessDenied;
    }
    // A reader refuses writers (shared lock); a writer refuses other writers
    // and is refused while anyone else holds the file (exclusive lock).
    if (::flock(fd, (forWrite ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        const int e = errno;
        ::close(fd);
        return e == EWOULDBLOCK ? kErrSharingViolation : FromErrno(e);
    }
    *out = Handle(fd);
    return 0;
}

uint32_t CreateNewFile(const char* path, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    fault::CrashPoint();
    // O_EXCL with O_CREAT fails on any name that exists, a link included.
    const int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? kErrFileExists : FromErrno(errno);
    *out = Handle(fd);
    return 0;
}

uint32_t OpenOwnFile(const char* path, bool forWrite, FileHandle* out) {
    *out = nullptr;
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    const int fd = ::open(path, (forWrite ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return FromErrno(errno);
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return kErrAccessDenied;
    }
    *out = Handle(fd);
    return 0;
}

void CloseFile(FileHandle f) {
    if (f) ::close(Fd(f));
}

uint32_t RemoveFile(const char* path) {
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    fault::CrashPoint();
    return ::unlink(path) == 0 ? 0 : FromErrno(errno);
}

bool PathExists(const char* path) {
    struct stat st;
    return ::lstat(path, &st) == 0;
}

bool FileState(FileHandle f, uint64_t* time, uint64_t* size) {
    if (fault::Hit(fault::kFile)) return false;
    struct stat st;
    if (::fstat(Fd(f), &st) != 0 || st.st_size < 0) return false;
    *time = FileTimeOf(st.st_mtim);
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

bool PathState(const char* path, uint64_t* time, uint64_t* size) {
    if (fault::Hit(fault::kFile)) return false;
    struct stat st;
    if (::stat(path, &st) != 0 || st.st_size < 0) return false;
    *time = FileTimeOf(st.st_mtim);
    *size = static_cast<uint64_t>(st.st_size);
    return true;
}

uint32_t SetWriteTime(FileHandle f, uint64_t time) {
    if (fault::Hit(fault::kFile)) return kErrAccessDenied;
    fault::CrashPoint();
    if (time < kEpochDelta) return kErrIoDevice;
    const uint64_t units = time - kEpochDelta;
    struct timespec ts[2];
    ts[0].tv_sec = 0;
    ts[0].tv_nsec = UTIME_OMIT;  // the access time stays
    ts[1].tv_sec = static_cast<time_t>(units / 10000000u);
    ts[1].tv_nsec = static_cast<long>(units % 10000000u) * 100;
    return ::futimens(Fd(f), ts) == 0 ? 0 : FromErrno(errno);
}

uint32_t ReadAt(FileHandle f, uint64_t offset, void* buf, uint32_t n) {
    if (fault::Hit(fault::kFile)) return kErrReadFault;
    uint8_t* p = static_cast<uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(Fd(f), p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno);
        }
        if (r == 0) return kErrHandleEof;
        done += static_cast<uint32_t>(r);
    }
    return 0;
}

uint32_t WriteAt(FileHandle f, uint64_t offset, const void* buf, uint32_t n) {
    if (fault::Hit(fault::kFile)) return kErrDiskFull;
    fault::CrashPoint();
    const uint8_t* p = static_cast<const uint8_t*>(buf);
    uint32_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(Fd(f), p + done, n - done, static_cast<off_t>(offset + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            return FromErrno(errno);
        }
        if (r == 0) return kErrWriteFault;
        done += static_cast<uint32_t>(r);
    }
    return 0;
}

uint32_t SetFileEnd(FileHandle f, uint32_t size) {
    if (fault::Hit(fault::kFile)) return kErrDiskFull;
    fault::CrashPoint();
    struct stat st;
    if (::fstat(Fd(f), &st) != 0) return FromErrno(errno);
    const uint64_t oldSize = static_cast<uint64_t>(st.st_size);
    if (oldSize < size) {
        // Reserve the new blocks now: a sparse extension would let a later
        // write fail half way on a full disk. Only the extension is asked
        // for, so that a file system without fallocate (where the C library
        // writes every block instead) pays for the new bytes alone.
        const int e = ::posix_fallocate(Fd(f), static_cast<off_t>(oldSize),
                                        static_cast<off_t>(size - oldSize));
        if (e != 0 && e != EOPNOTSUPP && e != EINVAL) return FromErrno(e);
    }
    if (::ftruncate(Fd(f), static_cast<off_t>(size)) != 0) return FromErrno(errno);
    return 0;
}

uint32_t FlushFile(FileHandle f) {
    if (fault::Hit(fault::kFile)) return kErrWriteFault;
    fault::CrashPoint();
    return ::fdatasync(Fd(f)) == 0 ? 0 : FromErrno(errno);
}

void Sleep(uint32_t milliseconds) {
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(milliseconds / 1000);
    ts.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

bool LocalCalendar(uint64_t fileTime, CalendarTime* out) {
    if (fileTime < kEpochDelta) return false;
    const time_t secs = static_cast<time_t>((fileTime - kEpochDelta) / 10000000ULL);
    struct tm tmv;
    if (!::localtime_r(&secs, &tmv)) return false;
    out->year = static_cast<uint16_t>(tmv.tm_year + 1900);
    out->month = static_cast<uint16_t>(tmv.tm_mon + 1);
    out->day = static_cast<uint16_t>(tmv.tm_mday);
    out->hour = static_cast<uint16_t>(tmv.tm_hour);
    out->minute = static_cast<uint16_t>(tmv.tm_min);
    out->second = static_cast<uint16_t>(tmv.tm_sec);
    return true;
}

uint32_t TickCount() {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000u +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000u);
}

// There is no cursor to show without a window system.
void* ShowWaitCursor() { return nullptr; }
void RestoreCursor(void*) {}
void Beep(uint32_t, uint32_t) {}
void MessageBeepAsterisk() {}

// The Windows defaults.
uint32_t KeyboardDelaySetting() { return 1; }
uint32_t DoubleClickTime() { return 500; }

int32_t LoadCatalogueString(uint32_t id, char* buf, int32_t max) {
    static const char* const kEntries[] = {VANDU_CATALOGUE_ENTRIES};
    if (max <= 0) return 0;
    buf[0] = '\0';
    if (id < VANDU_CAT_FIRST || id > VANDU_CAT_LAST) return 0;
    const char* s = kEntries[id - VANDU_CAT_FIRST];
    int32_t n = static_cast<int32_t>(std::strlen(s));
    if (n > max - 1) n = max - 1;
    std::memcpy(buf, s, static_cast<size_t>(n));
    buf[n] = '\0';
    return n;
}

}  // namespace plat
