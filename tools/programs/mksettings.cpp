// mksettings OUT [name=value ...]: writes a settings file holding the game's defaults and
// the given integer settings.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/datakit/settings_writer.h"
#include "tools/datakit/zip_writer.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mksettings OUT [name=value ...]\n");
        return 2;
    }
    datakit::SettingsMaps maps = datakit::defaultSettings();
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        char* end = nullptr;
        // Splits at the first '='. "volume=7" gives the name "volume" and 7; "volume=7x" leaves
        // end at the x and is refused. Without a '=', end stays null.
        const long v = eq == std::string::npos ? 0 : std::strtol(arg.c_str() + eq + 1, &end, 10);
        if (eq == std::string::npos || eq == 0 || !end || *end) {
            std::fprintf(stderr, "mksettings: want name=integer, got %s\n", argv[i]);
            return 2;
        }
        maps.setInt(arg.substr(0, eq), static_cast<std::int32_t>(v));
    }
    // Reached only when every argument was accepted, so a bad one leaves an existing OUT
    // untouched.
    if (!datakit::writeWholeFile(argv[1], datakit::settingsFile(maps))) {
        std::fprintf(stderr, "mksettings: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
