/*
 * Interleaves the decoder's channels into one queue of 16-bit samples and lends them out in copied
 * chunks. What take lends stays at the front of queue_, counted by handedOut_, until the next take
 * erases it.
 */
#include "video/sample_queue.h"

#include <algorithm>
#include <cmath>

namespace SFMLTheora {

SampleQueue::SampleQueue(int channels) : channels_(channels > 0 ? channels : 1) {}

std::int16_t SampleQueue::toSample(float x) {
    if (std::isnan(x)) return 0;
    if (x < -1.0f) x = -1.0f;
    if (x > 1.0f) x = 1.0f;
    return static_cast<std::int16_t>(static_cast<int>(x * 32767.0));
}

void SampleQueue::push(const float* const* data, int n) {
    if (n <= 0) return;
    queue_.reserve(queue_.size() + static_cast<std::size_t>(n) * channels_);
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < channels_; ++c) queue_.push_back(toSample(data[c][i]));
}

std::size_t SampleQueue::take(const std::int16_t** samples) {
    if (handedOut_ != 0) {
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(handedOut_));
        handedOut_ = 0;
    }
    std::size_t count = std::min(queue_.size(), kMaxChunk);
    // With 3 channels 4096 becomes 4095, so no frame is split between chunks.
    count -= count % static_cast<std::size_t>(channels_);
    handedOut_ = count;
    if (count == 0) return 0;
    // push may reallocate queue_, so the caller gets a copy.
    chunk_.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    *samples = chunk_.data();
    return count;
}

}  // namespace SFMLTheora
