/*
 * Builds complete levels as archives for play-screen tests. simpleLevel() strings together
 * playable parts and a results part, and PlayFixture::files() encodes them on top of the base
 * files of a LevelFixture, adding the level list, the butterflies and the sounds. install() zips
 * the result and makes it the current archive. installSampleLevels() takes another path: it starts
 * from the sample archive and adds a creature list with empty models when that list is absent.
 */
#include "support/play_fixture.h"

#include <algorithm>

#include "data/archive.h"
#include "support/game_harness.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/vorbis_writer.h"
#include "tools/datakit/zip_writer.h"

namespace testsupport {

namespace {
const std::string kXmlBin = "game/data/compress/xml_bin/";
}

std::string playSceneName(int part) { return "part" + std::to_string(part) + ".bin"; }
std::string playBallName(int part) { return "part" + std::to_string(part) + "_balls.bin"; }
std::string playTwoPlayerBallName(int part) { return "part" + std::to_string(part) + "_balls_mp.bin"; }

PlayPart simplePart(int target) {
    PlayPart p;
    p.scene.backgrounds = {"game/data/images/bg0", "game/data/images/bg1", "game/data/images/bg2"};
    p.scene.placements = {placementAt(300, 500), placementAt(700, 500)};
    p.balls.pulsePeriod = 500;
    // The target is stored in 16 bits, so keep it at or below 32767.
    p.balls.target = static_cast<std::int16_t>(target);
    datakit::StepSpec s = stepOn(0, 2);
    p.balls.tracks = {{0, "track", {s}}};
    p.balls.beatLists = {{0, 1000, {{0, 0}, {500, 1}}}};
    // The copy keeps the backgrounds; the next line replaces just the placements, going from two
    // to four.
    p.twoPlayerScene = p.scene;
    p.twoPlayerScene.placements = {placementAt(300, 600), placementAt(500, 600), placementAt(600, 200),
                                   placementAt(800, 200)};
    return p;
}

PlayPart resultsPart() {
    PlayPart p;
    p.scene.backgrounds = {"game/data/images/bg0", "game/data/images/bg1", "game/data/images/bg2"};
    p.scene.placements = {placementAt(1100, 700, true), placementAt(1100, 100, true)};
    p.balls.pulsePeriod = 1000;
    p.balls.target = 100;
    datakit::StepSpec s;
    p.balls.tracks = {{0, "rest", {s}}};
    p.balls.beatLists = {{0, 1000, {{0, 0}}}};
    return p;
}

PlayFixture simpleLevel(int playParts, int target) {
    PlayFixture f;
    // With playParts 0 the level is the results part alone, at index 0.
    for (int i = 0; i < playParts; ++i) f.parts.push_back(simplePart(target));
    f.parts.push_back(resultsPart());
    return f;
}

std::map<std::string, Bytes> levelSounds() {
    // Encoded on the first call and kept, so later fixtures reuse the same bytes for all the names
    // below.
    static const Bytes tone = datakit::encodeOggVorbis(datakit::sineTone(660, 0.05f, 0.5f, 22050));
    std::map<std::string, Bytes> out;
    for (const char* name : {"sounds/song1/cheering.ogg", "sounds/ambiance.ogg", "sounds/get_butterfly.ogg",
                             "sounds/win_sound.ogg", "sounds/lose_butterflies.ogg", "sounds/eat_butterfly.ogg",
                             "sounds/unlock_wobblom.ogg", "sounds/finish_level.ogg", "v0.wav", "v1.wav"})
        out[std::string("game/data/audio/") + name] = tone;
    return out;
}

std::map<std::string, Bytes> PlayFixture::files() const {
    LevelFixture base;
    base.creatures = creatures;
    // The base files take the first part's data; with no parts they take default specs, as
    // parts[0] would then be out of range.
    base.scene = parts.empty() ? datakit::PartSceneSpec() : parts[0].scene;
    base.balls = parts.empty() ? datakit::BallFileSpec() : parts[0].balls;
    std::map<std::string, Bytes> out = base.files();

    datakit::LevelSpec level;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const int n = static_cast<int>(i);
        const PlayPart& p = parts[i];
        // The two-player ball name stays empty unless that file is written below, so the level
        // list does not name a file the loop did not make.
        datakit::LevelPartSpec entry{0, playSceneName(n), playBallName(n), ""};
        out[kXmlBin + playSceneName(n)] = datakit::encodePartScene(p.scene);
        out[kXmlBin + "multiplayer_" + playSceneName(n)] =
            datakit::encodePartScene(p.twoPlayerScene.placements.empty() ? p.scene : p.twoPlayerScene);
        out[kXmlBin + playBallName(n)] = datakit::encodeBallFile(p.balls);
        if (!p.twoPlayerBalls.tracks.empty()) {
            entry.twoPlayerBallFile = playTwoPlayerBallName(n);
            out[kXmlBin + playTwoPlayerBallName(n)] = datakit::encodeBallFile(p.twoPlayerBalls);
        }
        level.parts.push_back(entry);
    }
    level.groups = groups;
    level.name = "test level";
    level.image = "title.png";
    // The list needs levelId + 1 entries for the index levelId to exist: levelId 2 writes three
    // equal levels, 0 to 2.
    out[kXmlBin + "levels.bin"] = datakit::encodeLevelList(std::vector<datakit::LevelSpec>(levelId + 1, level));

    std::vector<datakit::ButterflyKindSpec> kinds(static_cast<std::size_t>(butterflyKinds));
    datakit::ModelSpec wings = datakit::squareModel("game/data/images/bfly.png", 0.2f);
    wings.groups = {{0, 0, {0, 3}}, {0, 0, {1, 2}}};
    // Names run from bfly0.bin, so three kinds give bfly0.bin to bfly2.bin, all with the same
    // mesh.
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        kinds[k].modelFile = "bfly" + std::to_string(k) + ".bin";
        out[kXmlBin + kinds[k].modelFile] = datakit::encodeModel(wings);
    }
    out[kXmlBin + "butterfly01.bin"] = datakit::encodeModel(wings);
    out[kXmlBin + "butterflies.bin"] = datakit::encodeButterflyKinds(kinds);
    for (const auto& [path, bytes] : levelSounds()) out[path] = bytes;
    for (const auto& [path, bytes] : extra) out[path] = bytes;
    // Erasing comes last, so omit wins even over a path given in extra.
    for (const std::string& gone : omit) out.erase(gone);
    return out;
}

void installSampleLevels() {
    GameHarness::installSampleArchive();
    const std::string list = kXmlBin + "wobbloms.bin";
    std::uint32_t size = 0;
    // A non-null result is an array the caller must delete; here just its presence matters, and a
    // list already there ends the work.
    if (unsigned char* bytes = readArchiveEntry(list.c_str(), &size)) {
        delete[] bytes;
        return;
    }
    std::vector<datakit::WobblomSpec> team;
    for (int id : {2, 4, 6, 8})
        team.push_back({id, "wob" + std::to_string(id) + ".bin", 0xFF40A040u + 0x300000u * static_cast<std::uint32_t>(id), {}});
    std::map<std::string, Bytes> files{{list, datakit::encodeWobblomList(team)}};
    for (const datakit::WobblomSpec& c : team) files[kXmlBin + c.name] = emptyModelFile();
    const std::string electric = kXmlBin + "electric_ball_01.bin";
    // Checked while the first sample archive is still installed, so an electric ball model it
    // already has is not replaced by the empty one.
    if (unsigned char* bytes = readArchiveEntry(electric.c_str(), &size))
        delete[] bytes;
    else
        files[electric] = emptyModelFile();
    GameHarness::installSampleArchive(files);
}

void PlayFixture::install() const {
    datakit::ZipWriter zip;
    for (const auto& [path, bytes] : files()) zip.add(path, bytes);
    useArchiveImage(zip.bytes());
}

}  // namespace testsupport
