#pragma once
// Synthesized sounds encoded as Ogg Vorbis (through libvorbisenc) for the
// sample data and test fixtures.
#include <cstdint>
#include <vector>

namespace datakit {

struct PcmSound {
    int sampleRate = 44100;
    int channels = 1;
    std::vector<float> samples;  // interleaved, -1..1
};

// A sine tone of the given length; the first and last 5 ms fade in and out.
PcmSound sineTone(float frequency, float seconds, float amplitude = 0.5f, int sampleRate = 44100);
// A tone whose amplitude decays exponentially (a plucked or struck sound).
PcmSound pluckTone(float frequency, float seconds, float decayPerSecond, float amplitude = 0.5f,
                   int sampleRate = 44100);

// The encoded Ogg Vorbis file; empty when the sound cannot be encoded.
std::vector<std::uint8_t> encodeOggVorbis(const PcmSound& sound, float quality = 0.4f);

}  // namespace datakit
