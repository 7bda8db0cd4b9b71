/*
 * Scoped changes to the process's surroundings: a temporary folder, an environment variable and
 * the working folder, each removed or put back by its destructor. TempDocuments joins the first
 * two to give the game a private save folder.
 */
#include "support/temp_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace testsupport {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wobtest.XXXXXX";
    // mkdtemp() fills in the X's inside tmpl and creates the folder; on failure path_ stays empty
    // and the destructor removes nothing.
    if (char* p = ::mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before setenv(), which may invalidate getenv()'s pointer.
    if (const char* old = std::getenv(name)) {
        hadOld_ = true;
        old_ = old;
    }
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv() {
    if (hadOld_)
        ::setenv(name_.c_str(), old_.c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

std::string TempDocuments::saveFile(const std::string& name) const {
    return dir_.path() + "/My Games/QIV/Wobbloms/" + name;
}

bool TempDocuments::putSaveFile(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
    std::error_code ec;
    std::filesystem::create_directories(dir_.path() + "/My Games/QIV/Wobbloms", ec);
    std::FILE* f = std::fopen(saveFile(name).c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose() stands first so the file is closed even after a short write.
    return (std::fclose(f) == 0) && ok;
}

ScopedCwd::ScopedCwd(const std::string& dir) {
    old_ = std::filesystem::current_path().string();
    std::filesystem::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
}

}  // namespace testsupport
