#pragma once
// A fresh folder for one test, removed with everything in it at the end.
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Sets (or, with null, unsets) an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_, old_;
    bool hadOld_ = false;
};

// A fresh documents folder (XDG_DOCUMENTS_DIR) and the game's save folder below it.
class TempDocuments {
public:
    TempDocuments() : env_("XDG_DOCUMENTS_DIR", dir_.path().c_str()) {}
    const std::string& path() const { return dir_.path(); }
    std::string file(const std::string& name) const { return dir_.file(name); }
    // A file of the save folder "My Games/QIV/Wobbloms/".
    std::string saveFile(const std::string& name) const;
    // Writes a save-folder file, creating the folders.
    bool putSaveFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const;

private:
    TempDir dir_;
    ScopedEnv env_;
};

// Changes the working folder for the lifetime of the object.
class ScopedCwd {
public:
    explicit ScopedCwd(const std::string& dir);
    ~ScopedCwd();

private:
    std::string old_;
};

}  // namespace testsupport
