#pragma once
// The intro's sound between the decoder and SFML's stream: float samples in,
// interleaved 16-bit chunks out. Not locked; its owner serialises the calls.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace SFMLTheora {

class SampleQueue {
public:
    static constexpr std::size_t kMaxChunk = 4096;

    explicit SampleQueue(int channels);

    // x clamped to [-1, 1], times 32767, truncated toward zero; not-a-number gives 0.
    static std::int16_t toSample(float x);

    // Appends n sample frames, data[c][i] for channel c, interleaved by channel.
    void push(const float* const* data, int n);

    // Drops what the previous take handed out, then hands out up to kMaxChunk samples,
    // always whole frames. The samples stay valid until the next take, whatever push
    // does meanwhile. Returns the count; 0 when nothing is left.
    std::size_t take(const std::int16_t** samples);

    // Samples queued, including those handed out last.
    std::size_t size() const { return queue_.size(); }
    std::size_t handedOut() const { return handedOut_; }
    int channels() const { return channels_; }

private:
    int channels_;
    std::vector<std::int16_t> queue_;
    std::vector<std::int16_t> chunk_;  // the copy the stream reads
    std::size_t handedOut_ = 0;
};

}  // namespace SFMLTheora
