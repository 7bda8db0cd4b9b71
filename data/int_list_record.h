#pragma once
// A list of u32 values under a small header: the beat lists of the ball files and the
// vertex groups of the model files share it.
#include <cstdint>

#include "data/reader.h"
#include "data/t_array.h"

struct IntListRecord {
    std::uint16_t first = 0;
    std::int16_t wrapOffset = 0;  // stored as u16, used as a signed offset in ms
    TArray<std::uint32_t> values;
};

// 4-byte header, a count, the values one at a time, realign.
void readIntList(IntListRecord& out, FS::Reader& reader);
