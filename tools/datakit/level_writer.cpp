/*
 * Turns the level structs into their binary files through BinWriter. Each encoder walks its struct
 * once, writing a record count before each variable-length list and the fields in a fixed order.
 * That order is the file format: nothing in the output names a field, so moving a call changes
 * what the bytes mean.
 */
#include "tools/datakit/level_writer.h"

#include "tools/datakit/bin_writer.h"

namespace datakit {

namespace {
// Keeps the bit pattern of negative values, so -1 is written as 0xFFFF.
std::uint16_t u16(std::int16_t v) { return static_cast<std::uint16_t>(v); }
std::uint32_t u32(std::int32_t v) { return static_cast<std::uint32_t>(v); }
}  // namespace

std::vector<std::uint8_t> encodeLevelList(const std::vector<LevelSpec>& levels) {
    BinWriter w;
    w.count(levels.size());
    for (const LevelSpec& level : levels) {
        w.count(level.parts.size());
        for (const LevelPartSpec& p : level.parts)
            w.i32(p.reserved).paddedString(p.sceneFile).paddedString(p.ballFile).paddedString(p.twoPlayerBallFile);
        w.align4();
        w.count(level.groups.size());
        for (const ButterflyGroupSpec& g : level.groups) w.i32(g.kind).i32(g.spread).i32(g.minimumDelay).i32(g.reserved);
        w.paddedString(level.name).paddedString(level.image);
    }
    w.align4();
    return w.take();
}

std::vector<std::uint8_t> encodePartScene(const PartSceneSpec& scene) {
    BinWriter w;
    // No count precedes these, as there are exactly three; an unused one still takes up an empty
    // string.
    for (const std::string& b : scene.backgrounds) w.paddedString(b);
    w.count(scene.placements.size());
    for (const PlacementSpec& p : scene.placements) {
        // A placement takes 28 bytes. The zero fields hold their places, and the eight 16-bit
        // values up to here put the 32-bit picture at offset 16.
        w.u16le(u16(p.x)).u16le(u16(p.y)).u16le(0).u16le(0).u16le(0);
        w.u16le(u16(p.indicatorRotation)).u16le(u16(p.rotation)).u16le(u16(p.automatic));
        w.u32le(u32(p.picture));
        w.u16le(u16(p.z)).u16le(u16(p.indicatorX)).u16le(u16(p.indicatorY)).u16le(0);
    }
    w.align4();
    return w.take();
}

std::vector<std::uint8_t> encodeBallFile(const BallFileSpec& balls) {
    BinWriter w;
    w.u16le(u16(balls.pulsePeriod)).u16le(u16(balls.target));
    w.count(balls.tracks.size());
    for (const TrackSpec& t : balls.tracks) {
        w.u16le(t.trackNumber).u16le(0).paddedString(t.name);
        w.count(t.steps.size());
        for (const StepSpec& s : t.steps) {
            // The beat list, eight buttons and a zero make ten 16-bit values, 20 bytes, so the
            // voice strings start on a multiple of 4.
            w.u16le(u16(s.beatList));
            for (std::int16_t b : s.buttons) w.u16le(u16(b));
            w.u16le(0);
            for (const std::string& v : s.voices) w.paddedString(v);
            // The zero fills the 32-bit slot and keeps the next step aligned.
            w.u16le(u16(s.noteFlag)).u16le(0);
        }
        w.align4();
    }
    w.align4();
    // Beat lists follow all the tracks, not the track that uses them.
    w.count(balls.beatLists.size());
    for (const BeatListSpec& l : balls.beatLists) {
        w.u16le(l.first).u16le(u16(l.wrapOffset)).count(l.beats.size());
        for (const BeatSpec& b : l.beats) w.u16le(u16(b.time)).u16le(u16(b.k));
        w.align4();
    }
    return w.take();
}

std::vector<std::uint8_t> encodeWobblomList(const std::vector<WobblomSpec>& creatures) {
    BinWriter w;
    w.count(creatures.size());
    for (const WobblomSpec& c : creatures) {
        w.i32(c.id).paddedString(c.name).u32le(c.colour).count(c.costs.size());
        for (const CostSpec& cost : c.costs) w.i32(cost.counter).i32(cost.amount);
    }
    w.align4();
    return w.take();
}

std::vector<std::uint8_t> encodeButterflyKinds(const std::vector<ButterflyKindSpec>& kinds) {
    BinWriter w;
    w.count(kinds.size());
    // Each field fills a multiple of 4 bytes, so no realignment is needed.
    for (const ButterflyKindSpec& k : kinds)
        w.i32(k.reserved).paddedString(k.modelFile).u32le(k.trailStartColour).u32le(k.trailEndColour);
    return w.take();
}

}  // namespace datakit
