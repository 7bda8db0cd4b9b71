#pragma once
// Writes ZIP archives with stored (uncompressed) entries, as the game's archive expects.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

class ZipWriter {
public:
    // Adds an entry; the path is stored as given (forward slashes).
    void add(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void add(const std::string& path, const std::string& text);
    // The whole archive image.
    std::vector<std::uint8_t> bytes() const;
    bool writeFile(const std::string& file) const;

private:
    struct Item {
        std::string path;
        std::vector<std::uint8_t> data;
    };
    std::vector<Item> items_;
};

// Writes bytes to a file; false on any failure.
bool writeWholeFile(const std::string& file, const std::vector<std::uint8_t>& bytes);

}  // namespace datakit
