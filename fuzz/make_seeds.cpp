// wob_fuzz_seeds DIR: writes the seed inputs of every fuzz target into DIR/seeds/<target>/
// (and makes the empty DIR/work/<target>/ that the runs fill).
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datakit/bin_writer.h"
#include "tools/datakit/level_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/savegame_writer.h"
#include "tools/datakit/settings_writer.h"
#include "tools/datakit/text_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

Bytes tagged(std::uint8_t tag, const Bytes& b) {
    Bytes out{tag};
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

struct Seed {
    std::string target;
    std::string name;
    Bytes bytes;
};

void addModelAndLevelSeeds(std::vector<Seed>& seeds) {
    datakit::ModelSpec wing = datakit::squareModel("butterfly", 1.0f);
    wing.groups = {{0, 0, {0, 1}}, {0, 0, {2, 3}}};
    seeds.push_back({"model", "wing.bin", datakit::encodeModel({wing, datakit::squareModel("b", 2.0f)})});
    seeds.push_back({"model", "empty.bin", datakit::encodeModel(std::vector<datakit::ModelSpec>{})});

    std::vector<datakit::LevelSpec> levels = {{{{0, "scene.bin", "balls.bin", ""}, {0, "end.bin", "end.bin", "mp.bin"}},
                                               {{0, 500, 1000, 0}, {1, 500, 1000, 0}, {2, 500, 1000, 0}},
                                               "level",
                                               "title"}};
    seeds.push_back({"levels", "levels.bin", tagged(0, datakit::encodeLevelList(levels))});
    datakit::PartSceneSpec scene;
    scene.backgrounds = {"a", "b", "c"};
    for (int i = 0; i < 8; ++i) scene.placements.push_back({static_cast<std::int16_t>(100 * i), 400, 0, 0, 0, i, 0, 0, 0});
    seeds.push_back({"levels", "scene.bin", tagged(1, datakit::encodePartScene(scene))});
    datakit::BallFileSpec balls;
    datakit::StepSpec step;
    step.buttons = {0, 1, 2, 3, 0, 1, 2, 3};
    step.voices[1] = "drum.wav";
    balls.tracks = {{0, "t", {step, step}}};
    balls.beatLists = {{0, 1000, {{0, 0}, {500, 1}}}};
    seeds.push_back({"levels", "balls.bin", tagged(2, datakit::encodeBallFile(balls))});
    seeds.push_back({"levels", "wobbloms.bin", tagged(3, datakit::encodeWobblomList({{1, "wob", 0xFFFF0000, {{0, 5}}}}))});
    seeds.push_back({"levels", "butterflies.bin",
                     tagged(4, datakit::encodeButterflyKinds({{0, "b1", 1, 2}, {0, "b2", 3, 4}, {0, "b3", 5, 6}}))});
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wob_fuzz_seeds DIR\n");
        return 2;
    }
    const std::string root = argv[1];
    std::vector<Seed> seeds;

    datakit::ZipWriter zip;
    zip.add("game/icon.png", std::string("icon"));
    zip.add("game/empty", Bytes{});
    zip.add("game/data/text/en.utf8", Bytes(300, 'x'), {true, false});
    zip.add("locked", Bytes{1, 2, 3}, {false, true});
    seeds.push_back({"archive", "small.zip", zip.bytes()});
    datakit::ZipWriter one;
    one.add("a/../b", std::string("b"));
    seeds.push_back({"archive", "one.zip", one.bytes()});

    datakit::BinWriter rec;
    rec.count(2);
    rec.paddedString("pad").i32(3).count(2).i32(1).i32(2).count(1).paddedString("w").align4();
    rec.paddedString("").i32(-1).count(0).count(0).align4();
    seeds.push_back({"reader", "records.bin", rec.take()});

    datakit::TextTable texts;
    texts.add("hello", std::string("Hello"));
    texts.add("a", std::string("A"));
    texts.add("", std::string(""));
    seeds.push_back({"texts", "en.utf8", tagged(0, texts.languageFile(0))});
    seeds.push_back({"texts", "ids.bin", tagged(1, texts.idFile())});

    datakit::SettingsMaps rich = datakit::defaultSettings();
    rich.intVectors[7] = {1, 2};
    rich.strings[8] = "s";
    rich.stringVectors[9] = {"a", "bc"};
    seeds.push_back({"settings", "defaults.bin", datakit::settingsFile(datakit::defaultSettings())});
    seeds.push_back({"settings", "rich.bin", datakit::settingsFile(rich)});

    datakit::SaveGameData save;
    seeds.push_back({"savegame", "fresh.bin", datakit::saveGameFile(save)});
    save.unlocked = {{1, 0}};
    save.scores = {{1, {0.5f, 1.0f}}};
    seeds.push_back({"savegame", "played.bin", datakit::saveGameFile(save)});
    save.version = 1;
    seeds.push_back({"savegame", "old.bin", datakit::saveGameFile(save)});

    addModelAndLevelSeeds(seeds);

    std::error_code ec;
    for (const char* t : {"archive", "reader", "texts", "settings", "savegame", "model", "levels"}) {
        std::filesystem::create_directories(root + "/seeds/" + t, ec);
        std::filesystem::create_directories(root + "/work/" + t, ec);
    }
    for (const Seed& s : seeds)
        if (!datakit::writeWholeFile(root + "/seeds/" + s.target + "/" + s.name, s.bytes)) {
            std::fprintf(stderr, "wob_fuzz_seeds: cannot write %s\n", s.name.c_str());
            return 1;
        }
    return 0;
}
