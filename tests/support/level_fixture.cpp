/*
 * Turns small in-memory level specs into the packed files the game reads. The free functions build
 * the pieces, a placement, a step or a complete one-track fixture, and a test may change the
 * fields before use. From there the data takes one of two routes: files() encodes the specs under
 * their archive paths and install() zips that map and makes it the current archive, while
 * sceneRecord() and ballRecord() encode and parse in memory without an archive.
 */
#include "support/level_fixture.h"

#include "data/archive.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/png_writer.h"
#include "tools/datakit/psi_writer.h"
#include "tools/datakit/zip_writer.h"

namespace testsupport {

namespace {

const std::string kXmlBin = "game/data/compress/xml_bin/";

// Runs the encoded bytes through the game's own reader, so a test gets the record that a load from
// these bytes would give, not a hand-filled one.
template <class Record>
Record readRecord(const Bytes& b, void (*reader)(Record&, FS::Reader&)) {
    FS::ReaderBuffer r(b.data(), static_cast<std::uint32_t>(b.size()), false);
    Record out;
    reader(out, r);
    return out;
}

}  // namespace

Bytes emptyModelFile() { return {0, 0, 0, 0}; }

datakit::PlacementSpec placementAt(int x, int y, bool automatic) {
    datakit::PlacementSpec p;
    p.x = static_cast<std::int16_t>(x);
    p.y = static_cast<std::int16_t>(y);
    p.automatic = automatic ? 1 : 0;
    return p;
}

datakit::StepSpec stepOn(int beatList, int buttons) {
    datakit::StepSpec s;
    s.beatList = static_cast<std::int16_t>(beatList);
    for (int k = 0; k < 8; ++k) {
        // buttons must not be 0, since it is the divisor. With 2 the eight entries run 0, 1, 0, 1
        // and so on; with 8 or more they are 0 to 7.
        s.buttons[k] = static_cast<std::int16_t>(k % buttons);
        s.voices[k] = "v" + std::to_string(k) + ".wav";
    }
    return s;
}

LevelFixture timingFixture() {
    LevelFixture f;
    f.scene.backgrounds = {"bg0", "bg1", "bg2"};
    f.scene.placements = {placementAt(300, 500), placementAt(700, 500)};
    f.balls.pulsePeriod = 500;
    f.balls.target = 10000;
    f.balls.tracks = {{0, "track", {stepOn(0, 2)}}};
    f.balls.beatLists = {{0, 1000, {{0, 0}, {500, 1}}}};
    return f;
}

std::map<std::string, Bytes> LevelFixture::files() const {
    std::map<std::string, Bytes> out;
    out[kXmlBin + "scene.bin"] = datakit::encodePartScene(scene);
    out[kXmlBin + "multiplayer_scene.bin"] = datakit::encodePartScene(scene);
    out[kXmlBin + "balls.bin"] = datakit::encodeBallFile(balls);
    // Without tracks no two-player ball file is written, matching the fallback in ballRecord().
    if (!twoPlayerBalls.tracks.empty()) out[kXmlBin + "balls_mp.bin"] = datakit::encodeBallFile(twoPlayerBalls);
    out[kXmlBin + "wobbloms.bin"] = datakit::encodeWobblomList(creatures);
    out[kXmlBin + "electric_ball_01.bin"] =
        meshes ? datakit::encodeModel(datakit::squareModel("game/data/images/glow", 0.6f)) : emptyModelFile();
    for (const datakit::WobblomSpec& c : creatures)
        out[kXmlBin + c.name] = meshes ? datakit::encodeModel(datakit::squareModel("game/data/images/wob", 0.5f))
                                       : emptyModelFile();
    datakit::PsiFile hint;
    hint.settings.lifetime = -1.0f;
    hint.settings.emission = 50;
    out["game/data/particles/hint.psi"] = datakit::encodePsi(hint);
    out["game/data/images/glow.png"] = datakit::encodePng(datakit::solidRgba(16, 16, 255, 255, 255, 255));
    out["game/data/images/wob.png"] = datakit::encodePng(datakit::solidRgba(16, 16, 255, 0, 0, 255));
    out["game/data/images/hud/hud_elements.png"] = datakit::encodePng(datakit::solidRgba(1024, 1024, 0, 200, 0, 255));
    out["game/data/images/hud/drum_number_blank.png"] = datakit::encodePng(datakit::solidRgba(32, 32, 0, 0, 255, 255));
    out["game/data/images/hud/drum_number_selected.png"] =
        datakit::encodePng(datakit::solidRgba(32, 32, 255, 255, 0, 255));
    // Extra entries go in last, so one with a path used above replaces that file.
    for (const auto& [path, bytes] : extra) out[path] = bytes;
    return out;
}

void LevelFixture::install() const {
    datakit::ZipWriter zip;
    for (const auto& [path, bytes] : files()) zip.add(path, bytes);
    useArchiveImage(zip.bytes());
}

PartSceneRecord LevelFixture::sceneRecord() const {
    return readRecord<PartSceneRecord>(datakit::encodePartScene(scene), readPartScene);
}

BallFileRecord LevelFixture::ballRecord(bool twoPlayers) const {
    // A request for two players falls back to the one-player balls when the two-player spec has no
    // tracks.
    const bool own = twoPlayers && !twoPlayerBalls.tracks.empty();
    return readRecord<BallFileRecord>(datakit::encodeBallFile(own ? twoPlayerBalls : balls), readBallFile);
}

}  // namespace testsupport
