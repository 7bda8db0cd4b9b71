/*
 * Packs byte buffers into the archive the game reads, either alone or laid over the sample
 * archive, and makes simple buttons for the menu files that go into it.
 */
#include "menu/support/menu_fixture.h"

#include "data/archive.h"
#include "support/game_harness.h"
#include "tools/datakit/zip_writer.h"

namespace menutest {

std::string menuPath(const std::string& name) { return "game/data/compress/xml_bin/" + name + ".bin"; }

// The archive holds just these files; nothing of the sample archive is added.
void installFiles(const std::map<std::string, std::vector<std::uint8_t>>& files) {
    datakit::ZipWriter zip;
    for (const auto& [path, bytes] : files) zip.add(path, bytes);
    useArchiveImage(zip.bytes());
}

void installSampleWith(const std::map<std::string, std::vector<std::uint8_t>>& changes) {
    testsupport::GameHarness::installSampleArchive(changes);
}

datakit::MenuButton plainButton(int x, int y, int w, int h, std::vector<datakit::MenuCommand> commands, int id) {
    datakit::MenuButton b;
    b.touchX = x;
    b.touchY = y;
    b.touchWidth = w;
    b.touchHeight = h;
    b.commands = std::move(commands);
    b.id = id;
    b.layer = 5;
    return b;
}

}  // namespace menutest
