// The level data files over arbitrary bytes: the first byte picks the format, the reader and
// then the checks run over the rest.
#include <cstdint>

#include "gameplay/level_data.h"

// The remainder of the first byte by 5 picks the format, so 7 gives case 2, the ball file. The
// reader starts at the second byte. A text thrown by a reader or check ends the run normally; an
// exception of another type would escape.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    FS::ReaderBuffer r(data + 1, static_cast<std::uint32_t>(size - 1), false);
    try {
        switch (data[0] % 5) {
        case 0: {
            TArray<LevelRecord> levels;
            readLevelList(levels, r);
            // Ids run from -1 to size() inclusive, so both ends step just outside the list; an
            // empty list still gets -1 and 0. The inner try lets the next id run after one is
            // refused.
            for (std::int32_t id = -1; id <= static_cast<std::int32_t>(levels.size()); ++id) {
                try {
                    checkLevel(levels, id);
                } catch (const char*) {
                }
            }
            break;
        }
        case 1: {
            PartSceneRecord scene;
            readPartScene(scene, r);
            checkPartScene(scene);
            break;
        }
        case 2: {
            BallFileRecord balls;
            readBallFile(balls, r);
            // One copy goes through all four checks in turn, and the last argument is true only
            // for 16.
            BallFileRecord copy = balls;
            for (std::uint32_t placements : {0u, 1u, 8u, 16u}) {
                try {
                    checkBallFile(copy, placements, placements == 16);
                } catch (const char*) {
                }
            }
            break;
        }
        case 3: {
            TArray<WobblomRecord> creatures;
            readWobblomList(creatures, r);
            checkWobblomList(creatures);
            break;
        }
        default: {
            TArray<ButterflyKindRecord> kinds;
            readButterflyKinds(kinds, r);
            checkButterflyKinds(kinds);
        }
        }
    } catch (const char*) {
    }
    return 0;
}
