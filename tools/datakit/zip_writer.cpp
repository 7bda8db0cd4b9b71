/*
 * Collects entries in memory and serializes them as one ZIP image, next to two helpers that write
 * and read whole files. The add overloads only queue copies; checksums, compression and layout
 * happen when bytes() runs, which leaves the queue unchanged. bytes() makes one pass over the
 * items, growing the local entries and the central directory side by side, then joins them and
 * adds the end record. Entries keep the order in which they were added, and a repeated path gives
 * a second entry.
 */
#include "tools/datakit/zip_writer.h"

#include <zlib.h>

#include <cstdio>
#include <stdexcept>

namespace datakit {
namespace {
// Little-endian, as ZIP requires: 0x1234 is stored as 34 12. Bits above the low 16 are dropped.
void put16(std::vector<std::uint8_t>& o, unsigned v) {
    o.push_back(v & 0xff);
    o.push_back((v >> 8) & 0xff);
}
void put32(std::vector<std::uint8_t>& o, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) o.push_back((v >> (8 * i)) & 0xff);
}

// Compresses in a single deflate call. The negative window size leaves out the zlib header and
// trailer, which ZIP entries do not carry.
std::vector<std::uint8_t> rawDeflate(const std::vector<std::uint8_t>& in) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2");
    // Sized for the worst case, so that one Z_FINISH call can reach Z_STREAM_END.
    std::vector<std::uint8_t> out(deflateBound(&z, static_cast<uLong>(in.size())) + 16);
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    // Ends the stream before the result is checked, so that the throw below does not leak zlib's
    // state.
    deflateEnd(&z);
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate");
    return out;
}
}  // namespace

void ZipWriter::add(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    items_.push_back({path, bytes, {}});
}

void ZipWriter::add(const std::string& path, const std::string& text) {
    items_.push_back({path, std::vector<std::uint8_t>(text.begin(), text.end()), {}});
}

void ZipWriter::add(const std::string& path, const std::vector<std::uint8_t>& bytes,
                    const ZipEntryOptions& options) {
    items_.push_back({path, bytes, options});
}

std::vector<std::uint8_t> ZipWriter::bytes() const {
    std::vector<std::uint8_t> out, central;
    for (const Item& it : items_) {
        // The checksum covers the uncompressed data, also for deflated entries.
        const std::uint32_t crc =
            it.data.empty() ? 0 : crc32(0L, it.data.data(), static_cast<uInt>(it.data.size()));
        // Must be read before the local header is appended, since the central record has to point
        // at that header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
        const std::vector<std::uint8_t> packed = it.options.deflate ? rawDeflate(it.data) : it.data;
        const auto size = static_cast<std::uint32_t>(it.data.size());
        const auto csize = static_cast<std::uint32_t>(packed.size());
        const unsigned method = it.options.deflate ? 8 : 0;
        const unsigned flags = it.options.markEncrypted ? 1 : 0;
        // The ZIP version needed to extract, times ten: 2.0 for deflate, 1.0 for stored entries.
        const unsigned needed = it.options.deflate ? 20 : 10;
        // local header
        put32(out, 0x04034b50);
        put16(out, needed);
        put16(out, flags);
        put16(out, method);
        put16(out, 0);     // time
        // The fields are year - 1980, month and day, so 0x21 is (0 << 9) | (1 << 5) | 1. A fixed
        // date keeps the output independent of the clock.
        put16(out, 0x21);  // date 1980-01-01
        put32(out, crc);
        put32(out, csize);
        put32(out, size);
        put16(out, static_cast<unsigned>(it.path.size()));
        put16(out, 0);
        out.insert(out.end(), it.path.begin(), it.path.end());
        out.insert(out.end(), packed.begin(), packed.end());
        // central directory record
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, needed);
        put16(central, flags);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, csize);
        put32(central, size);
        put16(central, static_cast<unsigned>(it.path.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, 0);
        put32(central, offset);
        central.insert(central.end(), it.path.begin(), it.path.end());
    }
    const auto cdOffset = static_cast<std::uint32_t>(out.size());
    out.insert(out.end(), central.begin(), central.end());
    // The end record: two disk numbers, the entry count twice, the directory's size and offset,
    // and an empty archive comment.
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, static_cast<unsigned>(items_.size()));
    put16(out, static_cast<unsigned>(items_.size()));
    put32(out, static_cast<std::uint32_t>(central.size()));
    put32(out, cdOffset);
    put16(out, 0);
    return out;
}

bool ZipWriter::writeFile(const std::string& file) const { return writeWholeFile(file, bytes()); }

bool writeWholeFile(const std::string& file, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing can fail while flushing buffered data, so its result counts too. It stands first so
    // that the file is closed even after a short write.
    ok = (std::fclose(f) == 0) && ok;
    return ok;
}

bool readWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return false;
    // Cleared only once the file is open, so a failed open leaves the caller's bytes alone; a
    // later read error leaves the part read so far.
    bytes.clear();
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 at the end of the file and on an error alike; ferror tells them apart.
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

}  // namespace datakit
