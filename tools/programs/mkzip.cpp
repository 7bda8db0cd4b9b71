// mkzip OUT DIR [--deflate]: packs every file below DIR into the archive OUT, named by their
// paths relative to DIR with forward slashes, in name order; entries are stored unless --deflate.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datakit/zip_writer.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4 || (argc == 4 && std::strcmp(argv[3], "--deflate") != 0)) {
        std::fprintf(stderr, "usage: mkzip OUT DIR [--deflate]\n");
        return 2;
    }
    const std::filesystem::path root = argv[2];
    std::error_code ec;
    std::vector<std::string> names;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file()) names.push_back(std::filesystem::relative(it->path(), root).generic_string());
    if (ec) {
        std::fprintf(stderr, "mkzip: cannot list %s\n", argv[2]);
        return 1;
    }
    std::sort(names.begin(), names.end());
    datakit::ZipEntryOptions options;
    options.deflate = argc == 4;
    datakit::ZipWriter zip;
    for (const std::string& name : names) {
        std::vector<std::uint8_t> bytes;
        if (!datakit::readWholeFile((root / name).string(), bytes)) {
            std::fprintf(stderr, "mkzip: cannot read %s\n", name.c_str());
            return 1;
        }
        zip.add(name, bytes, options);
    }
    if (!zip.writeFile(argv[1])) {
        std::fprintf(stderr, "mkzip: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
