#pragma once
// The voice a looping preview started, handled only while it still plays that sound:
// the sound service hands finished voices on to other effects.
#include <SFML/Audio/Sound.hpp>

#include "render/sound.h"

namespace qiv {

// The voice the sound last started, while it plays that sound's buffer.
inline sf::Sound* ownPlayingVoice(const Sound& sound) {
    sf::Sound* v = sound.voice();
    if (!v || !sound.handle_.isLive() || v->getBuffer() != sound.handle_.buffer_) return nullptr;
    return v->getStatus() == sf::SoundSource::Playing ? v : nullptr;
}

// Stops the sound's voice when it still plays that sound, and forgets it.
inline void stopOwnVoice(Sound& sound) {
    if (sf::Sound* v = ownPlayingVoice(sound)) v->stop();
    sound.voice_ = nullptr;
}

}  // namespace qiv
