#pragma once
// The sample intro clip: solid colour phases over a sine tone.
#include <cstdint>
#include <vector>

namespace datakit {

struct IntroPhase {
    double start, end;  // seconds
    std::uint8_t r, g, b;
};

constexpr int kIntroWidth = 640;
constexpr int kIntroHeight = 480;
constexpr int kIntroFps = 25;
constexpr int kIntroChannels = 2;
constexpr int kIntroRate = 44100;
constexpr double kIntroToneHz = 440.0;

const std::vector<IntroPhase>& introPhases();
// The whole Ogg file; empty when the encoders fail.
std::vector<std::uint8_t> makeIntroClip();

}  // namespace datakit
