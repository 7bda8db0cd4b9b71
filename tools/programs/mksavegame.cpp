// mksavegame OUT [option ...]: writes a savegame, a fresh profile's unless changed by
//   --door N            the level-tree door flag
//   --scroll X Y        the tree-menu scroll position
//   --count ID N        butterflies of a kind (replaces that kind's count or adds it)
//   --unlock ID         an unlocked level
//   --team ID           a creature in the team
//   --score LEVEL P,P.. a level's best percentages per part
//   --tutorial I        tutorial I (0 to 10) seen
//   --version N         the format version (not 2: no lists are written)
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "tools/datakit/savegame_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {
bool toInt(const char* s, long& v) {
    char* end = nullptr;
    v = std::strtol(s, &end, 10);
    return end && end != s && !*end;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: mksavegame OUT [--door N] [--scroll X Y] [--count ID N] [--unlock ID] "
                             "[--team ID] [--score LEVEL P,P..] [--tutorial I] [--version N]\n");
        return 2;
    }
    datakit::SaveGameData d;
    for (int i = 2; i < argc; ++i) {
        const std::string opt = argv[i];
        auto need = [&](int n) { return i + n < argc; };
        long a = 0, b = 0;
        bool ok = true;
        if (opt == "--door" && need(1)) ok = toInt(argv[++i], a), d.doorOpened = static_cast<std::int32_t>(a);
        else if (opt == "--scroll" && need(2)) {
            ok = toInt(argv[i + 1], a) && toInt(argv[i + 2], b);
            d.scrollX = static_cast<std::int32_t>(a);
            d.scrollY = static_cast<std::int32_t>(b);
            i += 2;
        } else if (opt == "--count" && need(2)) {
            ok = toInt(argv[i + 1], a) && toInt(argv[i + 2], b);
            i += 2;
            bool found = false;
            for (auto& [id, v] : d.counts)
                if (id == a) v = static_cast<std::int32_t>(b), found = true;
            if (!found) d.counts.push_back({static_cast<std::int32_t>(a), static_cast<std::int32_t>(b)});
        } else if (opt == "--unlock" && need(1)) {
            ok = toInt(argv[++i], a);
            d.unlocked.push_back({static_cast<std::int32_t>(a), 0});
        } else if (opt == "--team" && need(1)) {
            ok = toInt(argv[++i], a);
            d.team.push_back({static_cast<std::int32_t>(a), 1});
        } else if (opt == "--score" && need(2)) {
            ok = toInt(argv[i + 1], a);
            std::vector<float> values;
            std::stringstream ss(argv[i + 2]);
            std::string cell;
            while (std::getline(ss, cell, ',')) values.push_back(std::strtof(cell.c_str(), nullptr));
            d.scores.push_back({static_cast<std::int32_t>(a), values});
            i += 2;
        } else if (opt == "--tutorial" && need(1)) {
            ok = toInt(argv[++i], a) && a >= 0 && a < 11;
            if (ok) d.tutorialSeen[static_cast<std::size_t>(a)] = 1;
        } else if (opt == "--version" && need(1)) {
            ok = toInt(argv[++i], a);
            d.version = static_cast<std::uint32_t>(a);
        } else {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr, "mksavegame: bad option near %s\n", opt.c_str());
            return 2;
        }
    }
    if (!datakit::writeWholeFile(argv[1], datakit::saveGameFile(d))) {
        std::fprintf(stderr, "mksavegame: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
