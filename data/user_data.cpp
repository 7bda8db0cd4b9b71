/*
 * Holds the settings store and the file helpers the savegame also uses. Keys are hashed, so the
 * names themselves are never stored. loadSettings builds the live store from the file or from
 * defaults, and destroying that store writes it back. Writes go to a temporary file that is
 * flushed and then renamed into place.
 */
#include "data/user_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <boost/crc.hpp>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "data/settings_codec.h"
#include "platform/platform.h"

UserDataFile* g_userData = nullptr;

std::uint32_t UserData::hashKey(const char* key) {
    boost::crc_32_type crc;
    // A null key gets the same hash as an empty one.
    if (key) crc.process_bytes(key, std::strlen(key));
    return crc.checksum();
}

int UserData::getInt(const char* key) const {
    auto it = intMap.find(hashKey(key));
    return it == intMap.end() ? 0 : it->second;
}

bool readWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::uint8_t chunk[16384];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
    // fread returns 0 both at the end and on an error; the flag tells them apart and must be read
    // before fclose.
    const bool readError = std::ferror(f) != 0;
    std::fclose(f);
    return !readError;
}

UserData UserData::loadFromFile(const std::string& path, bool& loadFailed) {
    loadFailed = true;
    UserData result;
    std::vector<std::uint8_t> bytes;
    if (!readWholeFile(path, bytes)) return result;
    if (decodeSettings(bytes.data(), bytes.size(), result)) loadFailed = false;
    return result;
}

UserDataFile::~UserDataFile() {
    try {
        save();
    } catch (...) {
        // A destructor never throws; save() has already said what went wrong.
    }
}

bool UserDataFile::save() const {
    if (writeFileAtomically(path_, encodeSettings(*this))) return true;
    std::printf("Can't write settings file: %s\n", path_.c_str());
    return false;
}

std::string saveFolder() {
    std::string folder = platform::current().documentsFolder() + "/My Games/QIV/Wobbloms/";
    // With the error code, a folder that cannot be created does not throw; the path is returned
    // regardless, and opening a file there fails later.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

std::string settingsFilePath() { return saveFolder() + "settings.bin"; }

void loadSettings() {
    const std::string path = settingsFilePath();
    // Comes before the file is read below, so unsaved changes in the old store survive a reload.
    delete g_userData;  // writes the previous store to its file
    g_userData = nullptr;
    g_userData = new UserDataFile(path);
    bool failed = true;
    UserData loaded = UserData::loadFromFile(path, failed);
    // A file without version 2 is dropped as a whole, and the defaults below take its place in
    // memory until the next save.
    if (!failed && loaded.hasInt("version") && loaded.getInt("version") == 2) {
        *g_userData = loaded;
        return;
    }
    g_userData->setInt("music", 100);
    g_userData->setInt("sound", 100);
    g_userData->setInt("profile", 1);
    g_userData->setInt("language", 0);
    g_userData->setInt("version", 2);
    g_userData->setInt("windowed", 0);
}

bool writeFileAtomically(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The same folder means the same file system, which rename needs to replace the file in one
    // step.
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        // write may take only part of the data: after 4096 of 10000 bytes, the next pass offers
        // the other 5904.
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) ok = false;
        else done += static_cast<std::size_t>(w);
    }
    // Flushed before the rename, so the final name does not point to data still missing from the
    // disk.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && std::rename(temp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string folder = std::filesystem::path(path).parent_path().string();
    // The new file is already in place here, so a failure to open or flush the folder does not
    // change the result.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}
