/*
 * Rebuilds the game's archive in memory: entries not named in `changes` are copied across, the
 * changed ones are written after them, and the finished zip replaces the current archive image.
 */
#include "support/archive_overlay.h"

#include "data/archive.h"
#include "tools/datakit/zip_writer.h"

namespace testsupport {

void overlayArchive(const std::map<std::string, std::vector<std::uint8_t>>& changes) {
    datakit::ZipWriter zip;
    for (const std::string& name : archiveEntryNames()) {
        if (changes.count(name)) continue;
        std::uint32_t size = 0;
        unsigned char* data = readArchiveEntry(name.c_str(), &size);
        if (!data) continue;
        zip.add(name, std::vector<std::uint8_t>(data, data + size));
        // The entry arrives in a new[] buffer that is ours to free once copied.
        delete[] data;
    }
    for (const auto& [name, bytes] : changes) zip.add(name, bytes);
    useArchiveImage(zip.bytes());
}

}  // namespace testsupport
