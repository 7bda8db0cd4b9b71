/*
 * Answers the game's system requests with POSIX calls, SFML's video modes and Xlib. current()
 * picks the object that serves a request: the one passed to install(), or else a single
 * PosixPlatform created on first use. The only state that object keeps is the descriptor of the
 * instance lock, held open from acquireInstanceLock() to releaseInstanceLock(); its other methods
 * ask the system anew on each call.
 */
#include "platform/platform.h"

#include <SFML/Window/VideoMode.hpp>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace platform {
namespace {

// Creates the path from the top down, one mkdir per prefix: "/home/a/Docs" tries "/home",
// "/home/a" and "/home/a/Docs". A prefix that already exists is no failure.
bool makeFolders(const std::string& path) {
    if (path.empty()) return false;
    std::string part;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '/') {
            if (!part.empty() && part != "/") {
                if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
            }
        }
        if (i < path.size()) part.push_back(path[i]);
    }
    // mkdir reports EEXIST for a plain file too, so only this check proves that the path ends in a
    // folder.
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// XDG_DOCUMENTS_DIR from the environment or from user-dirs.dirs, with $HOME expanded.
std::string xdgDocuments(const std::string& home) {
    // A value from the environment is returned as it stands; the expansion of $HOME below applies
    // to the file's entries alone.
    if (const char* env = std::getenv("XDG_DOCUMENTS_DIR"); env && *env) return env;
    std::string config;
    if (const char* c = std::getenv("XDG_CONFIG_HOME"); c && *c)
        config = c;
    else
        config = home + "/.config";
    // If the file cannot be opened, the first getline fails and the empty result sends
    // documentsFolder() to its fallback.
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string key = "XDG_DOCUMENTS_DIR=";
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string v = line.substr(key.size());
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        // With the home folder /home/u, the entry "$HOME/Texts" becomes /home/u/Texts.
        if (v.compare(0, 5, "$HOME") == 0) v = home + v.substr(5);
        // An entry that names the home folder itself counts as not set, and the search goes on
        // with the next line.
        if (!v.empty() && v != home && v != home + "/") return v;
    }
    return {};
}

class PosixPlatform final : public Platform {
public:
    bool acquireInstanceLock(const std::string& name) override {
        // A process that already holds the lock succeeds at once, whatever name it passes.
        if (lockFd_ >= 0) return true;
        std::string file;
        // Separators become underscores so that the name stays a single file inside the chosen
        // folder: "Local\Game" gives "Local_Game".
        for (char c : name) file.push_back((c == '\\' || c == '/') ? '_' : c);
        std::string dir;
        if (const char* r = std::getenv("XDG_RUNTIME_DIR"); r && *r)
            dir = r;
        else if (const char* t = std::getenv("TMPDIR"); t && *t)
            dir = t;
        else
            dir = "/tmp";
        const std::string path = dir + "/" + file + ".lock";
        // O_CLOEXEC keeps the descriptor out of programs started from here; an inherited copy
        // would hold the lock after this process has ended.
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return true;  // no place for a lock: run rather than refuse
        // LOCK_NB makes the call return at once instead of waiting for the other holder.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        // The lock lasts only as long as the descriptor is open, so it is kept instead of closed
        // here.
        lockFd_ = fd;
        return true;
    }

    void releaseInstanceLock() override {
        // The file itself stays on disk. That does no harm, because the flock and not the file's
        // existence marks a holder.
        if (lockFd_ >= 0) {
            ::flock(lockFd_, LOCK_UN);
            ::close(lockFd_);
            lockFd_ = -1;
        }
    }

    void messageBox(const std::string& text, const std::string& caption) override {
        std::printf("%s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stdout);
    }

    std::string documentsFolder() override {
        const char* h = std::getenv("HOME");
        const std::string home = (h && *h) ? h : "/tmp";
        std::string docs = xdgDocuments(home);
        if (docs.empty()) docs = home + "/Documents";
        while (docs.size() > 1 && docs.back() == '/') docs.pop_back();
        makeFolders(docs);
        return docs;
    }

    std::vector<DisplayMode> enumerateDisplayModes() override {
        // SFML lists best first; the device enumeration runs the other way.
        auto modes = fullscreenModes();
        return std::vector<DisplayMode>(modes.rbegin(), modes.rend());
    }

    std::vector<DisplayMode> fullscreenModes() override {
        std::vector<DisplayMode> out;
        for (const sf::VideoMode& m : sf::VideoMode::getFullscreenModes())
            out.push_back({static_cast<int>(m.width), static_cast<int>(m.height),
                           static_cast<int>(m.bitsPerPixel)});
        // The desktop mode stands in when SFML lists nothing, so callers get at least one entry.
        if (out.empty()) {
            const sf::VideoMode d = sf::VideoMode::getDesktopMode();
            out.push_back({static_cast<int>(d.width), static_cast<int>(d.height),
                           static_cast<int>(d.bitsPerPixel)});
        }
        return out;
    }

    void desktopSize(int& width, int& height) override {
        const sf::VideoMode d = sf::VideoMode::getDesktopMode();
        width = static_cast<int>(d.width);
        height = static_cast<int>(d.height);
    }

    void minimizeWindow(unsigned long nativeHandle) override {
        // Opens a connection of its own, which works because window ids are valid across all
        // clients of an X server.
        Display* dpy = XOpenDisplay(nullptr);
        if (!dpy) return;
        XIconifyWindow(dpy, static_cast<Window>(nativeHandle), DefaultScreen(dpy));
        XFlush(dpy);
        XCloseDisplay(dpy);
    }

    std::string programFolder() override {
        char buf[4096];
        // readlink adds no terminator, so the string is built from the returned length.
        ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
        if (n <= 0) return ".";
        std::string path(buf, static_cast<size_t>(n));
        const auto slash = path.rfind('/');
        // "/opt/game/run" gives "/opt/game", and "/run" gives "/" rather than an empty string.
        return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    }

    std::uint32_t systemTimeMs() override {
        using namespace std::chrono;
        const auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
        return fileTimeMsLow(static_cast<std::uint64_t>(ms));
    }

private:
    int lockFd_ = -1;
};

Platform* g_installed = nullptr;

}  // namespace

// The cast keeps the sum modulo 2^32, so the value wraps about every 49.7 days; an input of 0
// gives 817260544.
std::uint32_t fileTimeMsLow(std::uint64_t unixMs) {
    // 11644473600 s lie between 1601-01-01 and 1970-01-01.
    return static_cast<std::uint32_t>(unixMs + 11644473600000ULL);
}

Platform& posix() {
    static PosixPlatform p;
    return p;
}

Platform& current() { return g_installed ? *g_installed : posix(); }

// Returns null when the default was in use, so handing the result back to install() restores the
// earlier state in either case.
Platform* install(Platform* p) {
    Platform* old = g_installed;
    g_installed = p;
    return old;
}

}  // namespace platform
