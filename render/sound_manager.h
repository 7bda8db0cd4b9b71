#pragma once
// The one sound service: a cache of decoded sound files shared through counted
// handles, a fixed set of voices every effect plays on, and the sound and
// music volume settings.
#include <SFML/Audio/Sound.hpp>

#include <cstdint>
#include <map>
#include <vector>

#include "data/manager_ring.h"
#include "render/sound_handle.h"

class SoundManager : public qiv_Sing::TManagerSingleton<SoundManager> {
public:
    static constexpr int kVoiceCount = 15;

    SoundManager();
    ~SoundManager() override;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // The cached buffer of this hash, or a new entry filled from the file at path.
    SoundHandle acquireBuffer(const char* path, std::uint32_t nameHash);
    // Starts the handle's buffer on a stopped voice; null (and nothing changed)
    // when every candidate voice is busy.
    sf::Sound* playVoice(SoundHandle& handle, float volume, bool loop);
    // Frees the entries that only the cache still holds.
    void releaseUnusedBuffers();
    void update() override;

    std::size_t cachedCount() const { return entries_.size(); }
    // The entry of a hash, or null.
    const SoundHandle* findEntry(std::uint32_t nameHash) const;

    std::map<std::uint32_t, SoundHandle*> buffers_;
    std::vector<SoundHandle*> entries_;  // in order of creation
    float soundVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::uint32_t updateCount_ = 0;
    sf::Sound voices_[kVoiceCount];
    int lastVoice_ = 0;

private:
    std::uint32_t service_ = 0;
};

extern SoundManager* g_soundManager;
