#pragma once
// The records of the level data files (level list, part scenes, ball files, creature list,
// butterfly kinds), their readers, and the checks that make a file safe to play.
#include <cstdint>
#include <string>

#include "data/int_list_record.h"
#include "data/reader.h"
#include "data/t_array.h"

struct LevelPartRecord {
    std::int32_t reserved = 0;
    std::string sceneFile;
    std::string ballFile;
    std::string twoPlayerBallFile;  // empty: the ball file serves both modes
};

struct ButterflyGroupRecord {
    std::int32_t kind = 0;
    std::int32_t spread = 0;        // ms
    std::int32_t minimumDelay = 0;  // ms
    std::int32_t reserved = 0;
};
static_assert(sizeof(ButterflyGroupRecord) == 16, "read as one block");

struct LevelRecord {
    TArray<LevelPartRecord> parts;  // the last one is the results part
    TArray<ButterflyGroupRecord> groups;
    std::string name;
    std::string image;
};

struct ButtonPlacementRecord {
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t reserved0[3] = {0, 0, 0};
    std::int16_t indicatorRotation = 0;  // degrees
    std::int16_t rotation = 0;           // degrees; 180 turns the pad over
    std::int16_t automatic = 0;          // non-zero: plays its notes itself, unjudged
    std::int32_t picture = 0;            // pad rectangle of the HUD atlas
    std::int16_t z = 0;
    std::int16_t indicatorX = 0;
    std::int16_t indicatorY = 0;
    std::int16_t reserved1 = 0;
};
static_assert(sizeof(ButtonPlacementRecord) == 28, "read as one block");

struct PartSceneRecord {
    std::string backgrounds[3];
    TArray<ButtonPlacementRecord> placements;
};

struct TrackStepRecord {
    std::int16_t beatList = 0;
    std::int16_t buttons[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    std::string voices[8];  // below "game/data/audio/", empty for none
    std::int16_t noteFlag = 0;
};

struct BallTrackRecord {
    std::uint16_t trackNumber = 0;
    std::string name;
    TArray<TrackStepRecord> steps;
};

struct BallFileRecord {
    std::int16_t pulsePeriod = 0;  // ms
    std::int16_t target = 0;
    TArray<BallTrackRecord> tracks;
    TArray<IntListRecord> beatLists;
};

// A beat of a beat list: time in ms in the low half, the button/voice index k in the high.
inline std::int16_t beatTime(std::uint32_t beat) { return static_cast<std::int16_t>(beat & 0xFFFF); }
inline std::int16_t beatIndex(std::uint32_t beat) { return static_cast<std::int16_t>(beat >> 16); }

struct WobblomCost {
    std::int32_t counter = 0;  // butterfly counter 0..2
    std::int32_t amount = 0;
};
static_assert(sizeof(WobblomCost) == 8, "read as one block");

struct WobblomRecord {
    std::int32_t id = 0;
    std::string name;           // also its model file
    std::uint32_t colour = 0;   // 0xAARRGGBB
    TArray<WobblomCost> costs;
};

struct ButterflyKindRecord {
    std::int32_t reserved = 0;
    std::string modelFile;
    std::uint32_t trailStartColour = 0;
    std::uint32_t trailEndColour = 0;
};

void readLevelList(TArray<LevelRecord>& out, FS::Reader& reader);
void readLevel(LevelRecord& out, FS::Reader& reader);
void readPartScene(PartSceneRecord& out, FS::Reader& reader);
void readBallFile(BallFileRecord& out, FS::Reader& reader);
void readBallTrack(BallTrackRecord& out, FS::Reader& reader);
void readTrackStep(TrackStepRecord& out, FS::Reader& reader);
void readWobblomList(TArray<WobblomRecord>& out, FS::Reader& reader);
void readWobblom(WobblomRecord& out, FS::Reader& reader);
void readButterflyKinds(TArray<ButterflyKindRecord>& out, FS::Reader& reader);

// Checks of what the game relies on; each throws "Invalid Data".
constexpr int kPadPictureCount = 14;
constexpr std::int32_t kMaxSpawnMs = 1 << 28;
// The level exists, has a part to play and its results part, and its groups name kinds
// 0 to 2 with spreads and delays within +-2^28 ms.
void checkLevel(const TArray<LevelRecord>& levels, std::int32_t levelId);
void checkButterflyKinds(const TArray<ButterflyKindRecord>& kinds);
void checkWobblomList(const TArray<WobblomRecord>& creatures);
void checkPartScene(const PartSceneRecord& scene);
// Every track has a step; every step names a non-empty beat list; every beat's k is 0 to 7
// and selects a button inside the placements (player two's shifted by half of them).
void checkBallFile(const BallFileRecord& balls, std::uint32_t placementCount, bool twoPlayers);
