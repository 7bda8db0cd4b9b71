#pragma once
// Makes the SFML audio interface of a clip and owns the one it made last.
#include "video/theora_audio_interface_factory.h"

namespace SFMLTheora {

class AudioInterface;

class AudioInterfaceFactory : public TheoraAudioInterfaceFactory {
public:
    AudioInterfaceFactory() = default;
    ~AudioInterfaceFactory() override;
    AudioInterfaceFactory(const AudioInterfaceFactory&) = delete;
    AudioInterfaceFactory& operator=(const AudioInterfaceFactory&) = delete;

    // Deletes the previous interface first: one clip plays at a time.
    TheoraAudioInterface* createInstance(TheoraVideoClip* owner, int numChannels,
                                         int frequency) override;

    AudioInterface* instance() const { return instance_; }

private:
    AudioInterface* instance_ = nullptr;
};

}  // namespace SFMLTheora
