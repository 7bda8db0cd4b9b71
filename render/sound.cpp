#include "render/sound.h"

#include <algorithm>

#include "render/matrix4.h"
#include "render/sound_manager.h"

Sound::Sound() = default;

Sound::Sound(const char* path) { load(path); }

Sound::Sound(const Sound& other) : handle_(other.handle_), stopOnDestroy_(other.stopOnDestroy_) {}

Sound& Sound::operator=(const Sound& other) {
    if (this != &other) {
        handle_ = other.handle_;
        stopOnDestroy_ = other.stopOnDestroy_;
        voice_ = nullptr;
        voiceService_ = 0;
    }
    return *this;
}

Sound::~Sound() {
    if (stopOnDestroy_) {
        // The voice may since play another effect: stop it only while it plays ours.
        sf::Sound* v = voice();
        if (v && handle_.isLive() && v->getBuffer() == handle_.buffer_ &&
            v->getStatus() == sf::SoundSource::Playing)
            v->stop();
        voice_ = nullptr;
    }
}

void Sound::load(const char* path) {
    if (!path || !*path) return;
    std::uint32_t hash = 0;
    crc32OfName(hash, path);
    if (path[0] == '.' && path[1] == '/') path += 2;
    if (!g_soundManager) return;
    handle_ = g_soundManager->acquireBuffer(path, hash);
}

Sound& Sound::play(bool loop, float factor) {
    if (handle_.nameHash_ == 0) return *this;
    if (!g_soundManager || !handle_.isLive()) {
        voice_ = nullptr;
        return *this;
    }
    // Callers pass 100 for ordinary effects: the factor only ever attenuates,
    // so that the sound volume setting is what sets their loudness.
    const float f = std::clamp(factor, 0.0f, 1.0f);
    const float volume = std::clamp(g_soundManager->soundVolume_, 0.0f, 1.0f) * f * 100.0f;
    voice_ = g_soundManager->playVoice(handle_, volume, loop);
    voiceService_ = voice_ ? liveSoundService() : 0;
    return *this;
}

sf::Sound* Sound::voice() const {
    if (!voice_ || voiceService_ == 0 || voiceService_ != liveSoundService()) return nullptr;
    return voice_;
}
