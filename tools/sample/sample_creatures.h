#pragma once
// The sample creatures of "wobbloms.bin", shared by the menus (creature cards) and the levels:
// id, name (also the creature's model file), colour and what it costs in the three counters.
#include <cstdint>
#include <vector>

namespace sample {

struct CreatureCost {
    std::int32_t counter;
    std::int32_t amount;
};

struct Creature {
    std::int32_t id;
    const char* name;
    std::uint32_t colour;  // 0xAARRGGBB
    std::vector<CreatureCost> costs;
};

// Creatures 2, 4 and 6 start in the team; 8 must be paid for.
inline const std::vector<Creature>& creatures() {
    static const std::vector<Creature> table = {
        {2, "wobblom_red.bin", 0xFFE04030, {}},
        {4, "wobblom_green.bin", 0xFF40C040, {}},
        {6, "wobblom_blue.bin", 0xFF4070E0, {}},
        {8, "wobblom_gold.bin", 0xFFE0C030, {{0, 10}, {2, 5}}},
    };
    return table;
}

}  // namespace sample
