// The fuzz targets parse bytes only; they need the platform layer to link, not to act.
#include "platform/platform.h"

namespace platform {
namespace {
class NullPlatform : public Platform {
public:
    bool acquireInstanceLock(const std::string&) override { return true; }
    void releaseInstanceLock() override {}
    void messageBox(const std::string&, const std::string&) override {}
    std::string documentsFolder() override { return "/nonexistent"; }
    std::vector<DisplayMode> enumerateDisplayModes() override { return {}; }
    std::vector<DisplayMode> fullscreenModes() override { return {}; }
    void desktopSize(int& width, int& height) override { width = height = 0; }
    void minimizeWindow(unsigned long) override {}
    std::string programFolder() override { return "."; }
    std::uint32_t systemTimeMs() override { return 0; }
};
}  // namespace

Platform& current() {
    static NullPlatform p;
    return p;
}
}  // namespace platform
