/*
 * Packs the given files into a zip in memory and makes its bytes the current archive image.
 */
#include "render/support/test_archive.h"

#include "data/archive.h"
#include "tools/datakit/zip_writer.h"

namespace rendertest {
void installArchive(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    datakit::ZipWriter zip;
    for (const auto& [path, bytes] : files) zip.add(path, bytes);
    useArchiveImage(zip.bytes());
}
}  // namespace rendertest
