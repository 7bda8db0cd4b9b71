#pragma once
// The settings store: four maps keyed by the CRC-32 of the key name, kept in "settings.bin".
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class UserData {
public:
    virtual ~UserData() = default;

    // The standard CRC-32 (ZIP, PNG) of the key name's bytes; the empty name hashes to 0.
    static std::uint32_t hashKey(const char* key);
    // Reads a settings file; on any failure loadFailed is set and the result is empty.
    static UserData loadFromFile(const std::string& path, bool& loadFailed);

    // The integer under the key, 0 when absent (the store is left as it is).
    int getInt(const char* key) const;
    // The integer under the key, created with 0 when absent: how the other parts read and write settings.
    std::int32_t& intValue(const char* key) { return intMap[hashKey(key)]; }
    void setInt(const char* key, std::int32_t value) { intMap[hashKey(key)] = value; }
    bool hasInt(const char* key) const { return intMap.count(hashKey(key)) != 0; }

    // Only intMap is used by the game; the other three are read, kept and written back.
    std::map<std::uint32_t, std::int32_t> intMap;
    std::map<std::uint32_t, std::vector<std::int32_t>> intVectorMap;
    std::map<std::uint32_t, std::string> stringMap;
    std::map<std::uint32_t, std::vector<std::string>> stringVectorMap;
};

// The live store: a UserData and its file, written when the store is destroyed.
class UserDataFile : public UserData {
public:
    explicit UserDataFile(std::string path) : path_(std::move(path)) {}
    ~UserDataFile() override;
    UserDataFile(const UserDataFile&) = delete;
    UserDataFile& operator=(const UserDataFile&) = delete;
    UserDataFile& operator=(const UserData& data) {
        UserData::operator=(data);
        return *this;
    }

    // Writes the file atomically; on failure prints a line, keeps the old file and returns false.
    bool save() const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

extern UserDataFile* g_userData;

// (Re)creates g_userData from the settings file; the previous store is saved first.
void loadSettings();
// "<documents>/My Games/QIV/Wobbloms/settings.bin".
std::string settingsFilePath();
// "<documents>/My Games/QIV/Wobbloms/", created when missing.
std::string saveFolder();
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`,
// so that a failure or a crash leaves the previous file whole. False on failure.
bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes);
// Reads a whole file; false when it cannot be opened or a read fails.
bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
