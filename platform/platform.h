#pragma once
// The operating-system services the game needs, behind one small interface.
// The POSIX implementation is the default; tests install their own.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    // Single-instance lock named after `name`; false when another holder exists.
    // The lock dies with the process, so a crash never leaves it stale.
    virtual bool acquireInstanceLock(const std::string& name) = 0;
    virtual void releaseInstanceLock() = 0;

    // A message box: the caption and text are printed; never blocks.
    virtual void messageBox(const std::string& text, const std::string& caption) = 0;

    // The user's documents folder, created when missing; no trailing slash.
    virtual std::string documentsFolder() = 0;

    // Display modes in device enumeration order (index 0, 1, ...).
    virtual std::vector<DisplayMode> enumerateDisplayModes() = 0;
    // The full-screen modes as the window library lists them (best first).
    virtual std::vector<DisplayMode> fullscreenModes() = 0;
    // Size of the whole virtual screen.
    virtual void desktopSize(int& width, int& height) = 0;

    // Iconifies the native window (an X11 window id here).
    virtual void minimizeWindow(unsigned long nativeHandle) = 0;

    // The folder holding the running program; no trailing slash.
    virtual std::string programFolder() = 0;

    // Low 32 bits of the UTC system time in milliseconds since 1601.
    virtual std::uint32_t systemTimeMs() = 0;
};

// The process-wide services: the POSIX ones unless a test installed others.
Platform& current();
// Installs `p` (not owned) and returns the previous one; null restores the default.
Platform* install(Platform* p);

// The POSIX implementation, usable on its own by tests.
Platform& posix();

// Low 32 bits of milliseconds since 1601 for a UNIX time in milliseconds.
std::uint32_t fileTimeMsLow(std::uint64_t unixMs);

}  // namespace platform
