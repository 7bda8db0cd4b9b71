#include "video/sfml_theora_audio_interface.h"

#include <SFML/System/Lock.hpp>

namespace SFMLTheora {

AudioInterface::AudioInterface(TheoraVideoClip* owner, int channels, int sampleRate)
    : TheoraAudioInterface(owner, channels, sampleRate), channels_(channels),
      sampleRate_(sampleRate), queue_(channels) {
    initialize(static_cast<unsigned>(channels), static_cast<unsigned>(sampleRate));
}

AudioInterface::~AudioInterface() {
    // The base's own stop would run after queue_ and the locks are gone while the
    // streaming thread may still be inside onGetData.
    stop();
}

void AudioInterface::insertData(float** data, int numSamples) {
    // A channel layout the sound device cannot play leaves the stream without a
    // format: the clip plays silent rather than queueing sound nobody takes.
    if (getChannelCount() == 0) return;
    {
        sf::Lock lock(queueLock_);
        queue_.push(data, numSamples);
    }
    sf::Lock lock(startLock_);
    if (getStatus() != sf::SoundSource::Playing) sf::SoundStream::play();
}

std::size_t AudioInterface::queuedSamples() const {
    sf::Lock lock(queueLock_);
    return queue_.size() - queue_.handedOut();
}

bool AudioInterface::onGetData(Chunk& chunk) {
    sf::Lock lock(queueLock_);
    const sf::Int16* samples = nullptr;
    const std::size_t count = queue_.take(&samples);
    chunk.samples = samples;
    chunk.sampleCount = count;
    return count != 0;
}

}  // namespace SFMLTheora
