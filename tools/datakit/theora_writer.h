#pragma once
// Encodes short Ogg clips: one Theora video stream and, optionally, one Vorbis
// sound stream, as the intro player reads them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace datakit {

class TheoraWriter {
public:
    struct Format {
        int width = 320;          // picture size; the coded frame is rounded up to 16
        int height = 240;
        int fps = 25;
        int quality = 48;         // Theora quality, 0 to 63
        int audioChannels = 0;    // 0: no sound stream
        int audioRate = 44100;
        float audioQuality = 0.1f;  // Vorbis VBR quality, -0.1 to 1
    };

    explicit TheoraWriter(const Format& format);
    ~TheoraWriter();
    TheoraWriter(const TheoraWriter&) = delete;
    TheoraWriter& operator=(const TheoraWriter&) = delete;

    // False when the encoders refused the format.
    bool ok() const;
    const Format& format() const { return format_; }
    // The picture's place inside the coded frame.
    int pictureX() const;
    int pictureY() const;

    // One picture: width * height RGBA pixels, rows top to bottom.
    bool addFrame(const std::vector<std::uint8_t>& rgba);
    // Interleaved samples in [-1, 1]; a whole number of frames.
    bool addAudio(const std::vector<float>& interleaved);
    // Ends both streams and returns the whole file; the writer is spent afterwards.
    std::vector<std::uint8_t> finish();

private:
    struct State;
    Format format_;
    std::unique_ptr<State> state_;
};

// A solid RGBA picture.
std::vector<std::uint8_t> solidPicture(int width, int height, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b);
// `frames` frames of a sine tone, interleaved over `channels`.
std::vector<float> sineTone(int frames, int channels, int rate, double hz, double amplitude,
                            long long firstFrame = 0);

}  // namespace datakit
