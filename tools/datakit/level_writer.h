/*
 * Plain structs that mirror the records of the level files, and one encoder per file that turns
 * them into bytes. Callers fill the structs and pass the outermost one or a vector of them; the
 * counts in the file come from the vector sizes and are not stored here. Integer widths match the
 * written fields, so widening a member also needs a change in its encoder.
 */
#pragma once
// Writers of the level data files: level list, part scenes, ball files, creature list and
// butterfly kinds.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace datakit {

struct LevelPartSpec {
    // Written out as given, so a value set here reaches the file.
    std::int32_t reserved = 0;
    std::string sceneFile;
    std::string ballFile;
    std::string twoPlayerBallFile;
};

struct ButterflyGroupSpec {
    std::int32_t kind = 0;
    std::int32_t spread = 0;
    std::int32_t minimumDelay = 0;
    std::int32_t reserved = 0;
};

struct LevelSpec {
    std::vector<LevelPartSpec> parts;
    std::vector<ButterflyGroupSpec> groups;
    std::string name;
    std::string image;
};

struct PlacementSpec {
    std::int16_t x = 0, y = 0;
    std::int16_t indicatorRotation = 0;
    std::int16_t rotation = 0;
    // A 16-bit number in the file rather than a bool.
    std::int16_t automatic = 0;
    std::int32_t picture = 0;
    std::int16_t z = 0;
    std::int16_t indicatorX = 0, indicatorY = 0;
};

struct PartSceneSpec {
    // Fixed at three because the file stores no count for them.
    std::array<std::string, 3> backgrounds;
    std::vector<PlacementSpec> placements;
};

struct BeatSpec {
    std::int16_t time = 0;  // ms
    std::int16_t k = 0;     // button and voice of the step
};

struct BeatListSpec {
    std::uint16_t first = 0;
    std::int16_t wrapOffset = 0;
    std::vector<BeatSpec> beats;
};

// All eight slots of both arrays are written for each step, the unused ones as 0 and as empty
// strings.
struct StepSpec {
    std::int16_t beatList = 0;
    std::array<std::int16_t, 8> buttons{};
    std::array<std::string, 8> voices;
    std::int16_t noteFlag = 0;
};

struct TrackSpec {
    std::uint16_t trackNumber = 0;
    std::string name;
    // Written in vector order behind their count; a track without steps still writes a count of 0.
    std::vector<StepSpec> steps;
};

struct BallFileSpec {
    std::int16_t pulsePeriod = 0;
    std::int16_t target = 0;
    std::vector<TrackSpec> tracks;
    std::vector<BeatListSpec> beatLists;
};

struct CostSpec {
    std::int32_t counter = 0;
    std::int32_t amount = 0;
};

struct WobblomSpec {
    std::int32_t id = 0;
    std::string name;
    // Written as one little-endian 32-bit value, with all bits set by default.
    std::uint32_t colour = 0xFFFFFFFF;
    std::vector<CostSpec> costs;
};

struct ButterflyKindSpec {
    std::int32_t reserved = 0;
    std::string modelFile;
    std::uint32_t trailStartColour = 0xFFFFFFFF;
    std::uint32_t trailEndColour = 0xFFFFFFFF;
};

std::vector<std::uint8_t> encodeLevelList(const std::vector<LevelSpec>& levels);
std::vector<std::uint8_t> encodePartScene(const PartSceneSpec& scene);
// Writes the two header values, then the tracks with their steps, then the beat lists.
std::vector<std::uint8_t> encodeBallFile(const BallFileSpec& balls);
std::vector<std::uint8_t> encodeWobblomList(const std::vector<WobblomSpec>& creatures);
std::vector<std::uint8_t> encodeButterflyKinds(const std::vector<ButterflyKindSpec>& kinds);

}  // namespace datakit
