#include "lists/journal.h"

#include <cstring>

#include "host/memory.h"

namespace journal {
namespace {

// The header, little-endian at fixed offsets, then the list file's name,
// then the saved bytes.
constexpr char kMagic[8] = {'V', 'n', 'd', 'J', 'r', 'n', 'l', '1'};
constexpr uint32_t kFixed = 64;
enum Offset : uint32_t {
    kAtMagic = 0,
    kAtHeaderLength = 8,
    kAtNameLength = 12,
    kAtOldTime = 16,
    kAtOldSize = 24,
    kAtNewSize = 28,
    kAtOffset = 32,
    kAtCount = 36,
    kAtDataHash = 40,
    kAtHeaderHash = 48,
};
constexpr uint32_t kMaxName = 255;
constexpr uint32_t kChunk = 64 * 1024;

struct Header {
    uint64_t oldTime = 0;
    uint32_t oldSize = 0, newSize = 0, offset = 0, count = 0, length = 0;
    uint64_t dataHash = 0;
};

void Put32(uint8_t* p, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
void Put64(uint8_t* p, uint64_t v) {
    for (int k = 0; k < 8; ++k) p[k] = static_cast<uint8_t>(v >> (8 * k));
}
uint32_t Get32(const uint8_t* p) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | p[k];
    return v;
}
uint64_t Get64(const uint8_t* p) {
    uint64_t v = 0;
    for (int k = 7; k >= 0; --k) v = v << 8 | p[k];
    return v;
}

// A 64-bit hash of bytes, a word at a time: enough to tell a journal that a
// crash cut short (zeros or old bytes where its end should be) from a whole
// one. Bytes hashed in steps whose lengths (but the last) are whole words
// hash as the whole does.
constexpr uint64_t kHashBasis = 0xCBF29CE484222325ull;

uint64_t HashStep(const uint8_t* p, uint32_t n, uint64_t h) {
    constexpr uint64_t kPrime = 0x100000001B3ull;
    uint32_t k = 0;
    for (; k + 8 <= n; k += 8) {
        uint64_t w;
        std::memcpy(&w, p + k, 8);
        h = (h ^ w) * kPrime;
        h ^= h >> 29;
    }
    for (; k < n; ++k) h = (h ^ p[k]) * kPrime;
    return h;
}

uint64_t Hash(const uint8_t* p, uint32_t n, uint64_t seed = kHashBasis) {
    return HashStep(p, n, seed) ^ n;
}

// The list file's name, without its folder.
const char* BaseName(const char* path) {
    const char* name = path;
    for (const char* c = path; *c; ++c)
        if (*c == '/' || *c == '\\' || *c == ':') name = c + 1;
    return name;
}

// Names compared as a file system that ignores case would compare them.
bool SameName(const uint8_t* a, uint32_t n, const char* b) {
    if (std::strlen(b) != n) return false;
    for (uint32_t k = 0; k < n; ++k) {
        uint8_t x = a[k], y = static_cast<uint8_t>(b[k]);
        if (x >= 'a' && x <= 'z') x = static_cast<uint8_t>(x - 32);
        if (y >= 'a' && y <= 'z') y = static_cast<uint8_t>(y - 32);
        if (x != y) return false;
    }
    return true;
}

bool JournalPath(const char* listPath, char* out) {
    const size_t n = std::strlen(listPath);
    if (n + sizeof kSuffix > kPathRoom) return false;
    std::memcpy(out, listPath, n);
    std::memcpy(out + n, kSuffix, sizeof kSuffix);
    return true;
}

// Reads and checks the header of an open journal; the saved bytes' hash is
// checked by the caller. False when it is not a whole header of this list
// file's journal.
bool ReadHeader(plat::FileHandle jf, const char* listPath, Header* h) {
    uint8_t fixed[kFixed];
    uint8_t name[kMaxName];
    uint64_t time = 0, size = 0;
    if (!plat::FileState(jf, &time, &size) || size < kFixed) return false;
    if (plat::ReadAt(jf, 0, fixed, kFixed) != 0) return false;
    if (std::memcmp(fixed + kAtMagic, kMagic, sizeof kMagic) != 0) return false;
    const uint32_t nameLength = Get32(fixed + kAtNameLength);
    h->length = Get32(fixed + kAtHeaderLength);
    if (nameLength > kMaxName || h->length != kFixed + nameLength) return false;
    if (plat::ReadAt(jf, kFixed, name, nameLength) != 0) return false;
    const uint64_t hash = Hash(name, nameLength, Hash(fixed, kAtHeaderHash));
    if (hash != Get64(fixed + kAtHeaderHash)) return false;
    if (!SameName(name, nameLength, BaseName(listPath))) return false;
    h->oldTime = Get64(fixed + kAtOldTime);
    h->oldSize = Get32(fixed + kAtOldSize);
    h->newSize = Get32(fixed + kAtNewSize);
    h->offset = Get32(fixed + kAtOffset);
    h->count = Get32(fixed + kAtCount);
    h->dataHash = Get64(fixed + kAtDataHash);
    return size == static_cast<uint64_t>(h->length) + h->count &&
           static_cast<uint64_t>(h->offset) + h->count <= h->oldSize;
}

// Passes the saved bytes to `use` a chunk at a time, hashing them; false
// when they cannot be read or `use` fails.
template <class Use>
bool EachChunk(plat::FileHandle jf, const Header& h, uint64_t* hash, const Use& use) {
    uint8_t* chunk = static_cast<uint8_t*>(NewXPPointer(kChunk));
    if (!chunk) return false;
    uint64_t running = kHashBasis;
    bool ok = true;
    for (uint32_t done = 0; ok && done < h.count;) {
        const uint32_t n = h.count - done < kChunk ? h.count - done : kChunk;
        ok = plat::ReadAt(jf, h.length + done, chunk, n) == 0 && use(done, chunk, n);
        if (ok) running = HashStep(chunk, n, running);
        done += n;
    }
    DisposeXPPointer(chunk);
    *hash = running ^ h.count;
    return ok;
}

// Zeroes the header, flushes, closes and removes the journal. The zeroed
// header is what makes it invalid; the removal is tidiness.
uint32_t Invalidate(plat::FileHandle jf, const char* path) {
    const uint8_t zeros[kFixed] = {};
    uint32_t err = plat::WriteAt(jf, 0, zeros, kFixed);
    if (err == 0) err = plat::FlushFile(jf);
    plat::CloseFile(jf);
    if (err == 0) plat::RemoveFile(path);
    return err;
}

}  // namespace

uint32_t Begin(const char* listPath, const Change& c, Journal* j) {
    j->handle = nullptr;
    const char* name = BaseName(listPath);
    const uint32_t nameLength = static_cast<uint32_t>(std::strlen(name));
    if (nameLength > kMaxName || !JournalPath(listPath, j->path)) return 0;
    plat::FileHandle jf;
    if (plat::CreateNewFile(j->path, &jf) != 0) return 0;

    uint8_t header[kFixed + kMaxName] = {};
    std::memcpy(header + kAtMagic, kMagic, sizeof kMagic);
    Put32(header + kAtHeaderLength, kFixed + nameLength);
    Put32(header + kAtNameLength, nameLength);
    Put64(header + kAtOldTime, c.oldTime);
    Put32(header + kAtOldSize, c.oldSize);
    Put32(header + kAtNewSize, c.newSize);
    Put32(header + kAtOffset, c.offset);
    Put32(header + kAtCount, c.count);
    Put64(header + kAtDataHash, Hash(c.oldBytes, c.count));
    std::memcpy(header + kFixed, name, nameLength);
    Put64(header + kAtHeaderHash,
          Hash(reinterpret_cast<const uint8_t*>(name), nameLength, Hash(header, kAtHeaderHash)));

    const uint32_t length = kFixed + nameLength;
    uint32_t err = plat::WriteAt(jf, 0, header, length);
    if (err == 0 && c.count) err = plat::WriteAt(jf, length, c.oldBytes, c.count);
    if (err == 0) err = plat::FlushFile(jf);
    if (err != 0) {
        // Not yet valid: whatever it holds, a later open removes it.
        plat::CloseFile(jf);
        plat::RemoveFile(j->path);
        return err;
    }
    j->handle = jf;
    return 0;
}

uint32_t End(Journal* j) {
    if (!j->handle) return 0;
    plat::FileHandle jf = j->handle;
    j->handle = nullptr;
    return Invalidate(jf, j->path);
}

void Keep(Journal* j) {
    plat::CloseFile(j->handle);
    j->handle = nullptr;
}

Found Look(const char* listPath, uint32_t fileSize) {
    char path[kPathRoom];
    if (!JournalPath(listPath, path) || !plat::PathExists(path)) return Found::kNone;
    plat::FileHandle jf;
    if (plat::OpenOwnFile(path, false, &jf) != 0) return Found::kUseless;
    Header h;
    uint64_t hash = 0;
    // A journal is applied only to a file that has one of the lengths that
    // the write-back gives it: another file of that name is left alone.
    const bool valid = ReadHeader(jf, listPath, &h) &&
                       (fileSize == h.oldSize || fileSize == h.newSize) &&
                       EachChunk(jf, h, &hash, [](uint32_t, const uint8_t*, uint32_t) {
                           return true;
                       }) &&
                       hash == h.dataHash;
    plat::CloseFile(jf);
    return valid ? Found::kValid : Found::kUseless;
}

uint32_t Recover(const char* listPath, plat::FileHandle file, Found found) {
    if (found == Found::kNone) return 0;
    char path[kPathRoom];
    JournalPath(listPath, path);
    // Removing takes the name away, never writes what it leads to.
    if (found == Found::kUseless) return plat::RemoveFile(path);
    plat::FileHandle jf;
    uint32_t err = plat::OpenOwnFile(path, true, &jf);
    if (err != 0) return err;
    Header h;
    if (ReadHeader(jf, listPath, &h)) {
        uint64_t hash = 0;
        const bool put = EachChunk(jf, h, &hash, [&](uint32_t at, const uint8_t* p, uint32_t n) {
            return plat::WriteAt(file, static_cast<uint64_t>(h.offset) + at, p, n) == 0;
        });
        err = put ? plat::SetFileEnd(file, h.oldSize) : plat::kErrWriteFault;
        if (err == 0) err = plat::FlushFile(file);
        if (err == 0) plat::SetWriteTime(file, h.oldTime);
        if (err != 0) {
            plat::CloseFile(jf);
            return err;
        }
    }
    return Invalidate(jf, path);
}

}  // namespace journal
