#pragma once
// Helpers of the menu tests: menu files written into a test archive, thrown texts.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/datakit/menu_writer.h"

namespace menutest {

// "game/data/compress/xml_bin/" + name + ".bin".
std::string menuPath(const std::string& name);

// Makes these files (archive path to bytes) the game's archive.
void installFiles(const std::map<std::string, std::vector<std::uint8_t>>& files);

// The sample archive built beside the tests, with these entries replaced or added.
void installSampleWith(const std::map<std::string, std::vector<std::uint8_t>>& changes);

// A button without picture or label, clickable over (x, y, w, h), running the commands.
datakit::MenuButton plainButton(int x, int y, int w, int h, std::vector<datakit::MenuCommand> commands = {},
                                int id = -1);

// The text of the character-string exception that fn throws, "<none>" when it returns.
template <class Fn>
std::string thrown(Fn fn) {
    try {
        fn();
    } catch (const char* s) {
        return s;
    }
    return "<none>";
}

}  // namespace menutest
