/*
 * Serves whole entries from a zip archive that is held completely in memory. openArchive gives
 * minizip a set of callbacks that work on the byte image, then indexes the central directory by
 * name. readArchiveEntry normalizes the requested name, finds it in that index, and either copies
 * stored bytes straight from the image or inflates them through minizip. The image, handle, index
 * and read position live in one shared Archive without locking, so calls must not overlap.
 * loadFile adds a single shared result buffer on top, replaced at each call.
 */
#include "data/archive.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
#include <utility>

LoadedFile* g_loadedFile = nullptr;

namespace {

const char kArchiveName[] = "data.bin";
constexpr int kNotFound = -100;
constexpr int kNameTooLong = -102;
constexpr std::size_t kMaxName = 256;
// Deflate cannot expand data by more than about 1032:1; a larger claim is a lie.
constexpr std::uint64_t kMaxInflateRatio = 1032;

struct ArchiveEntry {
    std::string name;
    unz_file_info64 info{};
    unz64_file_pos pos{};
    // A stored entry is checked once (local header, bounds, CRC-32); after that a read is a copy.
    enum class Check { unknown, good, bad } check = Check::unknown;
    std::uint64_t dataOffset = 0;
};

struct Archive {
    std::vector<std::uint8_t> image;  // the whole of "data.bin"
    // The read position of the minizip stream; it sits here because the Archive is itself the
    // stream that the callbacks receive.
    std::uint64_t position = 0;
    bool preset = false;  // image given by useArchiveImage, not read from disk
    unzFile handle = nullptr;
    std::vector<ArchiveEntry> entries;  // central-directory order
    std::unordered_map<std::string, std::size_t> byName;  // first entry of each name
};

const ArchiveEntry* currentEntry = nullptr;  // set by locateArchiveEntry

// Constructed on first use, so it does not depend on the initialisation order of other globals.
Archive& archive() {
    static Archive a;
    return a;
}

bool readWholeFile(const char* name, std::vector<std::uint8_t>& out) {
    std::FILE* f = std::fopen(name, "rb");
    if (!f) return false;
    static char buffer[65535];
    // The buffer has to be set before the first read from the stream.
    std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
    out.clear();
    bool ok = true;
    std::uint8_t chunk[65536];
    for (;;) {
        const std::size_t n = std::fread(chunk, 1, sizeof chunk, f);
        out.insert(out.end(), chunk, chunk + n);
        // A short read is either the end of the file or an error, and ferror tells which. A file
        // of exactly 65536 bytes takes a second read, which returns 0.
        if (n < sizeof chunk) {
            ok = !std::ferror(f);
            break;
        }
    }
    std::fclose(f);
    if (!ok) out.clear();
    return ok;
}

// minizip file functions over the in-memory image; the stream is the Archive itself.
voidpf ZCALLBACK imageOpen(voidpf opaque, const void* filename, int mode) {
    auto* a = static_cast<Archive*>(opaque);
    // Only plain reading is accepted; minizip sees a null stream for any other mode.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ) return nullptr;
    // With a preset image the file name is ignored and the disk is not touched.
    if (!a->preset && !readWholeFile(static_cast<const char*>(filename), a->image)) return nullptr;
    a->position = 0;
    return a;
}

uLong ZCALLBACK imageRead(voidpf, voidpf stream, void* buf, uLong size) {
    auto* a = static_cast<Archive*>(stream);
    // Reads are cut to what is left, and a short count is returned as fread would. With a 100-byte
    // image at position 90, a request for 32 bytes delivers 10.
    const std::uint64_t left = a->position < a->image.size() ? a->image.size() - a->position : 0;
    const std::uint64_t n = size < left ? size : left;
    if (n) std::memcpy(buf, a->image.data() + a->position, n);
    a->position += n;
    return static_cast<uLong>(n);
}

uLong ZCALLBACK imageWrite(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK imageTell(voidpf, voidpf stream) {
    return static_cast<Archive*>(stream)->position;
}

long ZCALLBACK imageSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* a = static_cast<Archive*>(stream);
    std::uint64_t base;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET: base = 0; break;
        case ZLIB_FILEFUNC_SEEK_CUR: base = a->position; break;
        case ZLIB_FILEFUNC_SEEK_END: base = a->image.size(); break;
        default: return -1;
    }
    // The offset is tested alone first so that the sum cannot wrap round. Offsets are unsigned, so
    // from the end only 0 is accepted; landing exactly on the end is allowed.
    if (offset > a->image.size() || base + offset > a->image.size()) return -1;
    a->position = base + offset;
    return 0;
}

int ZCALLBACK imageClose(voidpf, voidpf) { return 0; }
int ZCALLBACK imageError(voidpf, voidpf) { return 0; }

bool buildIndex(Archive& a) {
    a.entries.clear();
    a.byName.clear();
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(a.handle, &global) != UNZ_OK) return false;
    // An archive without entries is valid and simply leaves the index empty.
    if (global.number_entry == 0) return true;
    int rc = unzGoToFirstFile(a.handle);
    while (rc == UNZ_OK) {
        ArchiveEntry e;
        // The first query gives the length of the name; the second fetches the name into a buffer
        // one byte longer, for its terminator.
        if (unzGetCurrentFileInfo64(a.handle, &e.info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        std::vector<char> name(e.info.size_filename + 1u, '\0');
        if (unzGetCurrentFileInfo64(a.handle, nullptr, name.data(), static_cast<uLong>(name.size()), nullptr,
                                    0, nullptr, 0) != UNZ_OK ||
            unzGetFilePos64(a.handle, &e.pos) != UNZ_OK)
            return false;
        e.name.assign(name.data(), e.info.size_filename);
        // emplace leaves an existing key alone, so of two entries with one name the first is
        // found, while both stay in the list. The size before push_back is the index this entry is
        // about to get.
        a.byName.emplace(e.name, a.entries.size());
        a.entries.push_back(std::move(e));
        rc = unzGoToNextFile(a.handle);
    }
    // Any other stop means the directory could not be walked to its end, and then the whole
    // archive is refused.
    return rc == UNZ_END_OF_LIST_OF_FILE;
}

// Returns to the closed state but leaves the preset flag alone, since that choice belongs to the
// callers.
void dropArchive(Archive& a) {
    // It points into the entries that are cleared below.
    currentEntry = nullptr;
    if (a.handle) unzClose(a.handle);
    a.handle = nullptr;
    a.entries.clear();
    a.byName.clear();
    a.image.clear();
    // clear alone keeps the capacity; this asks for the image's memory to be released.
    a.image.shrink_to_fit();
    a.position = 0;
}

// Whether an entry can be delivered as its stored bytes without trusting it blindly.
bool entryReadable(const Archive& a, const ArchiveEntry& e) {
    const unz_file_info64& i = e.info;
    if (i.flag & 1u) return false;  // encrypted
    // This also bounds the multiplication in the ratio test further down.
    if (i.compressed_size > a.image.size()) return false;
    // Later steps hold the size in 32 bits, so anything that would not fit is refused here.
    if (i.uncompressed_size >= std::numeric_limits<std::uint32_t>::max()) return false;
    if (i.compression_method == 0) return i.compressed_size == i.uncompressed_size;
    // The extra 1024 bytes leave room for very small entries: 10 compressed bytes may claim up to
    // 10 * 1032 + 1024 = 11344 bytes.
    if (i.compression_method == Z_DEFLATED)
        return i.uncompressed_size <= i.compressed_size * kMaxInflateRatio + 1024;
    return false;
}

}  // namespace

// Returns the open handle at once when there is one. A failure leaves everything closed, so the
// next call tries again from the start.
void* openArchive() {
    Archive& a = archive();
    if (a.handle) return a.handle;
    zlib_filefunc64_def funcs{};
    funcs.zopen64_file = imageOpen;
    funcs.zread_file = imageRead;
    funcs.zwrite_file = imageWrite;
    funcs.ztell64_file = imageTell;
    funcs.zseek64_file = imageSeek;
    funcs.zclose_file = imageClose;
    funcs.zerror_file = imageError;
    // minizip passes this pointer to imageOpen, which returns it as the stream for the other
    // callbacks.
    funcs.opaque = &a;
    a.handle = unzOpen2_64(kArchiveName, &funcs);
    if (!a.handle || !buildIndex(a)) {
        const bool preset = a.preset;
        std::vector<std::uint8_t> keep;
        // dropArchive clears the image, so a preset one is set aside first and put back
        // afterwards.
        if (preset) keep.swap(a.image);
        dropArchive(a);
        if (preset) a.image.swap(keep);  // a broken preset image stays broken, not replaced by disk
        return nullptr;
    }
    return a.handle;
}

int locateArchiveEntry(void* handle, const char* name) {
    Archive& a = archive();
    currentEntry = nullptr;
    // The longest accepted name has 255 characters.
    if (std::strlen(name) >= kMaxName) return kNameTooLong;
    if (!handle || handle != a.handle) return kNotFound;
    auto it = a.byName.find(name);
    if (it == a.byName.end()) return kNotFound;
    const ArchiveEntry& e = a.entries[it->second];
    // Moves minizip's cursor to the entry, which is what unzOpenCurrentFile opens next.
    if (unzGoToFilePos64(a.handle, &e.pos) != UNZ_OK) return kNotFound;
    currentEntry = &e;
    return 0;
}

namespace {

// The first read of a stored entry: minizip checks its local header and gives the data's
// position; the bytes must lie inside the image and match their CRC-32.
bool checkStoredEntry(Archive& a, ArchiveEntry& e) {
    if (e.check == ArchiveEntry::Check::unknown) {
        // Marked bad before the work starts, so a failure at any step is remembered and the check
        // is not repeated.
        e.check = ArchiveEntry::Check::bad;
        if (unzOpenCurrentFile(a.handle) == UNZ_OK) {
            const std::uint64_t at = unzGetCurrentFileZStreamPos64(a.handle);
            unzCloseCurrentFile(a.handle);
            const std::uint64_t n = e.info.uncompressed_size;
            // Comparing n with the space left, rather than adding it to the position, cannot
            // overflow.
            if (at <= a.image.size() && n <= a.image.size() - at) {
                const uLong crc = n ? crc32(0L, a.image.data() + at, static_cast<uInt>(n)) : 0;
                if (crc == e.info.crc) {
                    e.dataOffset = at;
                    e.check = ArchiveEntry::Check::good;
                }
            }
        }
    }
    return e.check == ArchiveEntry::Check::good;
}

// A deflated entry is inflated through minizip, which checks the CRC-32 at the end.
bool inflateEntry(Archive& a, const ArchiveEntry& e, unsigned char* data) {
    if (unzOpenCurrentFile(a.handle) != UNZ_OK) return false;
    const auto n = static_cast<std::uint32_t>(e.info.uncompressed_size);
    bool ok = true;
    std::uint32_t got = 0;
    while (ok && got < n) {
        // The result is an int, so one request is limited to 2^30 bytes to keep the count
        // representable.
        const std::uint32_t want = std::min<std::uint32_t>(n - got, 1u << 30);
        const int r = unzReadCurrentFile(a.handle, data + got, want);
        // Zero here means the data ended before the stated size, which is as much a failure as a
        // negative error code.
        if (r <= 0) ok = false;
        else got += static_cast<std::uint32_t>(r);
    }
    if (ok) {
        unsigned char extra;
        ok = unzReadCurrentFile(a.handle, &extra, 1) == 0;  // nothing beyond the stated size
    }
    // minizip reports a CRC mismatch from this call once the entry has been read to its end, so
    // its result must count.
    if (unzCloseCurrentFile(a.handle) != UNZ_OK) ok = false;
    return ok;
}

}  // namespace

unsigned char* readArchiveEntry(const char* name, std::uint32_t* size) {
    // Set first so that every failing return leaves a size of 0.
    if (size) *size = 0;
    if (!name) return nullptr;
    void* handle = openArchive();
    if (!handle) return nullptr;
    const std::string path = normalizePath(name);
    Archive& a = archive();
    if (path.size() >= kMaxName) return nullptr;
    auto it = a.byName.find(path);
    if (it == a.byName.end()) return nullptr;
    ArchiveEntry& e = a.entries[it->second];
    if (!entryReadable(a, e)) return nullptr;
    const bool stored = e.info.compression_method == 0;
    // Only an entry not yet checked, or one to inflate, needs minizip's current entry.
    if (!(stored && e.check == ArchiveEntry::Check::good) && locateArchiveEntry(handle, path.c_str()) != 0)
        return nullptr;
    if (stored && !checkStoredEntry(a, e)) return nullptr;

    const auto n = static_cast<std::uint32_t>(e.info.uncompressed_size);
    // One byte more than the entry, for the closing zero; a failed allocation gives null instead
    // of an exception.
    auto* data = new (std::nothrow) unsigned char[std::size_t(n) + 1];
    if (!data) return nullptr;
    if (stored) {
        if (n) std::memcpy(data, a.image.data() + e.dataOffset, n);
    } else if (!inflateEntry(a, e, data)) {
        delete[] data;
        return nullptr;
    }
    data[n] = 0;
    if (size) *size = n;
    return data;
}

unsigned char* readArchiveFile(const char* name, std::uint32_t* size) {
    unsigned char* data = readArchiveEntry(name, size);
    if (!data) {
        std::fputs("Can't open file: ", stdout);
        std::fputs(name ? name : "", stdout);
        std::fputs("\n", stdout);
    }
    return data;
}

unsigned char* loadFile(const char* name) {
    if (!g_loadedFile) g_loadedFile = new LoadedFile;
    if (name && std::strncmp(name, "./", 2) == 0) name += 2;
    // The old buffer goes before the new read, so name must not point into it. Clearing both
    // fields leaves an empty holder if the read fails.
    delete[] g_loadedFile->data;
    g_loadedFile->data = nullptr;
    g_loadedFile->size = 0;
    g_loadedFile->data = readArchiveFile(name, &g_loadedFile->size);
    return g_loadedFile->data;
}

// Pointers returned by loadFile are dead after this; a later loadFile creates a new holder.
void freeLoadedFile() {
    if (!g_loadedFile) return;
    delete[] g_loadedFile->data;
    delete g_loadedFile;
    g_loadedFile = nullptr;
}

std::string normalizePath(const std::string& path) {
    // Most of the work is skipped for a path with neither a backslash nor two dots in a row.
    // Otherwise "a\b\..\c" becomes "a/c" and "../a" becomes "a".
    if (path.find('\\') == std::string::npos && path.find("..") == std::string::npos) return path;
    // Split on either slash, keeping empty segments; a ".." segment removes the one
    // before it and at the top has nothing to climb to, so it is dropped.
    std::vector<std::string> kept;
    std::string segment;
    auto finish = [&] {
        if (segment == "..") {
            if (!kept.empty()) kept.pop_back();
        } else {
            kept.push_back(segment);
        }
        segment.clear();
    };
    for (char c : path) {
        if (c == '/' || c == '\\') finish();
        else segment.push_back(c);
    }
    // The last segment has no slash after it to end it. After a trailing slash it is empty, which
    // keeps that slash in the result.
    finish();
    std::string out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i) out.push_back('/');
        out += kept[i];
    }
    return out;
}

// Only stores the image; a malformed one shows up when the archive is next opened.
void useArchiveImage(std::vector<std::uint8_t> image) {
    Archive& a = archive();
    dropArchive(a);
    a.image = std::move(image);
    a.preset = true;
}

void closeArchive() {
    Archive& a = archive();
    dropArchive(a);
    a.preset = false;
    currentEntry = nullptr;
}

// The list is empty both for an archive without entries and for one that cannot be opened.
std::vector<std::string> archiveEntryNames() {
    std::vector<std::string> names;
    if (!openArchive()) return names;
    for (const ArchiveEntry& e : archive().entries) names.push_back(e.name);
    return names;
}
