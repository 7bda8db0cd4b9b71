// archive_cut IN OUT ENTRY BYTES: copies the archive IN to OUT with ENTRY cut to its first BYTES bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/archive.h"
#include "tools/datakit/zip_writer.h"

// Reads every entry of one archive and writes it to a new one, shortening only the named entry,
// which gives tests a damaged archive whose other entries keep their contents. It returns 2 for a
// wrong argument count and 1 when a step fails.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: archive_cut IN OUT ENTRY BYTES\n");
        return 2;
    }
    std::vector<std::uint8_t> image;
    if (!datakit::readWholeFile(argv[1], image)) {
        std::fprintf(stderr, "archive_cut: cannot read %s\n", argv[1]);
        return 1;
    }
    useArchiveImage(std::move(image));
    const std::string target = argv[3];
    const std::size_t keep = std::strtoul(argv[4], nullptr, 10);
    datakit::ZipWriter zip;
    bool found = false;
    for (const std::string& name : archiveEntryNames()) {
        std::uint32_t size = 0;
        unsigned char* data = readArchiveEntry(name.c_str(), &size);
        // An entry that cannot be read is left out of the copy.
        if (!data) continue;
        std::vector<std::uint8_t> bytes(data, data + size);
        delete[] data;
        if (name == target) {
            found = true;
            // Only ever shortens: a 10-byte entry with BYTES 50 stays at 10.
            if (bytes.size() > keep) bytes.resize(keep);
        }
        zip.add(name, bytes);
    }
    closeArchive();
    // Without a matching entry the test stops here, and OUT is not written.
    if (!found || !zip.writeFile(argv[2])) {
        std::fprintf(stderr, "archive_cut: %s\n", found ? "cannot write the archive" : "no such entry");
        return 1;
    }
    return 0;
}
