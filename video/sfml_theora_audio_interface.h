#pragma once
// Plays a clip's sound through an SFML stream fed from a queue of 16-bit samples.
#include "video/sample_queue.h"
#include "video/theora_audio_interface.h"
#include "video/theora_timer.h"

#include <SFML/Audio/SoundStream.hpp>
#include <SFML/System/Mutex.hpp>

namespace SFMLTheora {

class AudioInterface : public TheoraAudioInterface, public TheoraTimer, public sf::SoundStream {
public:
    AudioInterface(TheoraVideoClip* owner, int channels, int sampleRate);
    // Stops the stream and waits for its thread before the queue goes.
    ~AudioInterface() override;

    // Queues the samples and starts the stream when it is not playing.
    void insertData(float** data, int numSamples) override;

    // Samples queued now (for tests and diagnostics).
    std::size_t queuedSamples() const;

protected:
    // SFML's streaming thread asks for the next chunk here.
    bool onGetData(Chunk& chunk) override;
    void onSeek(sf::Time) override {}

private:
    mutable sf::Mutex queueLock_;
    // Serialises the status test with the start; never taken by the streaming thread,
    // so a start that waits for the old thread to finish cannot block it.
    sf::Mutex startLock_;
    int channels_;
    int sampleRate_;
    SampleQueue queue_;
};

}  // namespace SFMLTheora
