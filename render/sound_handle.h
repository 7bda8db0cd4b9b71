#pragma once
// A counted reference to a cached sound buffer. The cache entry itself is a
// handle whose count lives in its own storage; every copy shares that count.
#include <cstdint>

namespace sf {
class SoundBuffer;
}

class SoundHandle {
public:
    // Empty: hash 0, a private count of 1, no buffer.
    SoundHandle();
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    virtual ~SoundHandle();

    // Makes this an empty handle again (the shared count - 1).
    void reset();
    // True when this handle refers to a cache entry of the sound service alive now.
    bool isLive() const;
    bool isEmpty() const { return buffer_ == nullptr; }
    std::uint32_t count() const { return *count_; }

    std::uint32_t nameHash_ = 0;
    std::uint32_t bufferId_ = 0;  // not used
    std::uint32_t* count_;
    std::uint32_t ownCount_ = 1;
    sf::SoundBuffer* buffer_ = nullptr;
    // The sound service the entry belongs to; a handle of a service that has
    // gone (static owners outlive it) no longer touches the freed entry.
    std::uint32_t service_ = 0;

private:
    void release();
    void shareFrom(const SoundHandle& other);
};

// The identity of the sound service alive now; 0 when there is none.
std::uint32_t liveSoundService();
