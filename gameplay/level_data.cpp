/*
 * Reads the level data files into records and checks the values that later serve as indices. A
 * list is read as a count, which readCount gets together with the least size of one element, and
 * then element by element, nested lists included. Records of fixed layout are copied as whole
 * blocks, so their structs must match the file byte for byte. The order of the reads is the file
 * format. Value ranges are left to the check functions, which run on a filled record and throw at
 * the first bad value.
 */
#include "gameplay/level_data.h"

#include <cstring>

namespace {

// Least bytes of each record in a file, for the count checks.
constexpr std::uint32_t kLevelBytes = 24;
constexpr std::uint32_t kPartBytes = 28;
constexpr std::uint32_t kGroupBytes = 16;
constexpr std::uint32_t kPlacementBytes = 28;
constexpr std::uint32_t kTrackBytes = 16;
// A 20-byte block, eight voices and a 4-byte tail: 20 + 8 * 8 + 4 = 88, with a padded string
// counted as 8 bytes.
constexpr std::uint32_t kStepBytes = 88;
constexpr std::uint32_t kBeatListBytes = 8;
constexpr std::uint32_t kCreatureBytes = 20;
constexpr std::uint32_t kCostBytes = 8;
constexpr std::uint32_t kKindBytes = 20;

// Fills a separate list and moves it into out at the end, so out keeps its old content if a read
// throws. blockBytes has to equal sizeof(T), and T must be plain data, since each element is
// overwritten byte by byte.
template <class T>
void readBlocks(TArray<T>& out, FS::Reader& reader, std::uint32_t blockBytes) {
    TArray<T> fresh;
    fresh.resize(reader.readCount(blockBytes));
    for (T& block : fresh) reader.read(&block, sizeof(T));
    out = std::move(fresh);
}

// memcpy allows any offset, where a cast pointer would need an aligned one.
std::int16_t s16At(const std::uint8_t* block, int offset) {
    std::int16_t v;
    std::memcpy(&v, block + offset, 2);
    return v;
}

void invalid() { throw FS::kInvalidData; }

}  // namespace

void readLevelList(TArray<LevelRecord>& out, FS::Reader& reader) {
    out.resize(reader.readCount(kLevelBytes));
    for (LevelRecord& level : out) readLevel(level, reader);
    reader.align4();
}

void readLevel(LevelRecord& out, FS::Reader& reader) {
    out.parts.resize(reader.readCount(kPartBytes));
    for (LevelPartRecord& part : out.parts) {
        part.reserved = reader.readS32LE();
        FS::readPaddedString(reader, part.sceneFile);
        FS::readPaddedString(reader, part.ballFile);
        FS::readPaddedString(reader, part.twoPlayerBallFile);
    }
    // One alignment follows the whole part list, not each part; moving it could shift every read
    // after it.
    reader.align4();
    readBlocks(out.groups, reader, kGroupBytes);
    FS::readPaddedString(reader, out.name);
    FS::readPaddedString(reader, out.image);
}

void readPartScene(PartSceneRecord& out, FS::Reader& reader) {
    for (std::string& background : out.backgrounds) FS::readPaddedString(reader, background);
    readBlocks(out.placements, reader, kPlacementBytes);
    reader.align4();
}

void readBallFile(BallFileRecord& out, FS::Reader& reader) {
    std::uint8_t header[4];
    reader.read(header, 4);
    out.pulsePeriod = s16At(header, 0);
    out.target = s16At(header, 2);
    out.tracks.resize(reader.readCount(kTrackBytes));
    for (BallTrackRecord& track : out.tracks) readBallTrack(track, reader);
    reader.align4();
    out.beatLists.resize(reader.readCount(kBeatListBytes));
    for (IntListRecord& list : out.beatLists) readIntList(list, reader);
}

void readBallTrack(BallTrackRecord& out, FS::Reader& reader) {
    std::uint8_t header[4];
    reader.read(header, 4);
    // The cast back to unsigned restores large numbers: 0xFFFF is read as -1 and stored as 65535.
    out.trackNumber = static_cast<std::uint16_t>(s16At(header, 0));
    FS::readPaddedString(reader, out.name);
    out.steps.resize(reader.readCount(kStepBytes));
    for (TrackStepRecord& step : out.steps) readTrackStep(step, reader);
    reader.align4();
}

void readTrackStep(TrackStepRecord& out, FS::Reader& reader) {
    std::uint8_t block[20];
    reader.read(block, 20);
    out.beatList = s16At(block, 0);
    // The buttons fill bytes 2 to 17; the last two bytes of the block are read but not kept.
    for (int i = 0; i < 8; ++i) out.buttons[i] = s16At(block, 2 + 2 * i);
    for (std::string& voice : out.voices) FS::readPaddedString(reader, voice);
    std::uint8_t tail[4];
    reader.read(tail, 4);
    out.noteFlag = s16At(tail, 0);
}

void readWobblomList(TArray<WobblomRecord>& out, FS::Reader& reader) {
    out.resize(reader.readCount(kCreatureBytes));
    for (WobblomRecord& creature : out) readWobblom(creature, reader);
    reader.align4();
}

void readWobblom(WobblomRecord& out, FS::Reader& reader) {
    reader.read(&out.id, 4);
    FS::readPaddedString(reader, out.name);
    reader.read(&out.colour, 4);
    readBlocks(out.costs, reader, kCostBytes);
}

void readButterflyKinds(TArray<ButterflyKindRecord>& out, FS::Reader& reader) {
    out.resize(reader.readCount(kKindBytes));
    for (ButterflyKindRecord& kind : out) {
        reader.read(&kind.reserved, 4);
        FS::readPaddedString(reader, kind.modelFile);
        reader.read(&kind.trailStartColour, 4);
        reader.read(&kind.trailEndColour, 4);
    }
}

void checkLevel(const TArray<LevelRecord>& levels, std::int32_t levelId) {
    if (levelId < 0 || static_cast<std::uint32_t>(levelId) >= levels.size()) invalid();
    const LevelRecord& level = levels[static_cast<std::uint32_t>(levelId)];
    if (level.parts.size() < 2) invalid();
    for (const ButterflyGroupRecord& g : level.groups) {
        if (g.kind < 0 || g.kind > 2) invalid();
        // With both values within 2^28, twice the spread plus the delay is at most 3 * 2^28 =
        // 805306368, so the spawn timer fits 32 bits as long as the random factor stays within 0
        // to 1.
        if (g.spread < -kMaxSpawnMs || g.spread > kMaxSpawnMs) invalid();
        if (g.minimumDelay < -kMaxSpawnMs || g.minimumDelay > kMaxSpawnMs) invalid();
    }
}

void checkButterflyKinds(const TArray<ButterflyKindRecord>& kinds) {
    // The level director indexes kinds 0, 1 and 2 without a test of its own.
    if (kinds.size() < 3) invalid();
}

void checkWobblomList(const TArray<WobblomRecord>& creatures) {
    if (creatures.empty()) invalid();
}

void checkPartScene(const PartSceneRecord& scene) {
    for (const ButtonPlacementRecord& p : scene.placements)
        if (p.picture < 0 || p.picture >= kPadPictureCount) invalid();
}

void checkBallFile(const BallFileRecord& balls, std::uint32_t placementCount, bool twoPlayers) {
    // Player two's buttons are the same numbers moved up by half the placements. With 8 placements
    // the shift is 4, so a step may name buttons 0 to 3; button 4 would reach 8 and fails.
    const std::int64_t shift = twoPlayers ? placementCount / 2 : 0;
    for (const BallTrackRecord& track : balls.tracks) {
        if (track.steps.empty()) invalid();
        for (const TrackStepRecord& step : track.steps) {
            if (step.beatList < 0 || static_cast<std::uint32_t>(step.beatList) >= balls.beatLists.size()) invalid();
            const IntListRecord& beats = balls.beatLists[static_cast<std::uint32_t>(step.beatList)];
            if (beats.values.empty()) invalid();
            for (std::uint32_t beat : beats.values) {
                // A beat of 0x000301F4 has k 3 and time 500. A high half of 0x8000 or more turns
                // negative, hence the lower bound; k must pass before it indexes buttons.
                const int k = beatIndex(beat);
                if (k < 0 || k > 7) invalid();
                const std::int64_t button = step.buttons[k];
                if (button < 0 || button + shift >= placementCount) invalid();
            }
        }
    }
}
