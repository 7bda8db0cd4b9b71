#pragma once
// A sound effect loaded by path and played through the sound service.
#include <SFML/Audio/Sound.hpp>

#include <cstdint>

#include "render/sound_handle.h"

class Sound {
public:
    Sound();
    explicit Sound(const char* path);
    Sound(const Sound& other);
    Sound& operator=(const Sound& other);
    virtual ~Sound();

    // Nothing for a null or empty path; a leading "./" is hashed but not loaded.
    void load(const char* path);
    // Plays at sound volume x factor (at most 1) on the 0..100 scale; nothing
    // when no path is loaded.
    Sound& play(bool loop, float factor);
    Sound& playLooped(float factor) { return play(true, factor); }

    // The voice started last, when it still belongs to the live service.
    sf::Sound* voice() const;

    SoundHandle handle_;
    std::uint8_t stopOnDestroy_ = 0;
    sf::Sound* voice_ = nullptr;

private:
    std::uint32_t voiceService_ = 0;
};
