#pragma once
// Clip files for the video tests, written by the datakit encoders.
#include "tools/datakit/theora_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace videotest {

struct Rgb {
    int r, g, b;
};

// The sample intro, written once per test program and kept until it ends.
const std::string& introFile();

// Writes `frames` copies of `picture` (RGBA of format.width x format.height) with a
// 440 Hz tone when the format has sound; false when the encoders fail.
bool writeClip(const std::string& path, const datakit::TheoraWriter::Format& format,
               const std::vector<std::uint8_t>& picture, int frames);

// Within `tolerance` on every channel (the codec is lossy).
::testing::AssertionResult colourNear(Rgb actual, Rgb expected, int tolerance = 12);

}  // namespace videotest
