#pragma once
// Writes ZIP archives with stored (uncompressed) entries, as the game's archive expects;
// deflated and encryption-flagged entries can be asked for to test the reader's limits.
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct ZipEntryOptions {
    bool deflate = false;        // compress with deflate instead of storing
    bool markEncrypted = false;  // set the encryption flag (the bytes stay as they are)
};

class ZipWriter {
public:
    // Adds an entry; the path is stored as given (forward slashes).
    void add(const std::string& path, const std::vector<std::uint8_t>& bytes);
    void add(const std::string& path, const std::string& text);
    void add(const std::string& path, const std::vector<std::uint8_t>& bytes, const ZipEntryOptions& options);
    std::size_t size() const { return items_.size(); }
    // The whole archive image.
    std::vector<std::uint8_t> bytes() const;
    bool writeFile(const std::string& file) const;

private:
    struct Item {
        std::string path;
        std::vector<std::uint8_t> data;
        ZipEntryOptions options;
    };
    std::vector<Item> items_;
};

// Writes bytes to a file; false on any failure.
bool writeWholeFile(const std::string& file, const std::vector<std::uint8_t>& bytes);
// Reads a whole file; false when it cannot be read.
bool readWholeFile(const std::string& file, std::vector<std::uint8_t>& bytes);

}  // namespace datakit
