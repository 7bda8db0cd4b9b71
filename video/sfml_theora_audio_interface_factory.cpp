/*
 * Holds at most one audio interface: createInstance replaces the old one, and the destructor
 * deletes the last, so callers must not delete it.
 */
#include "video/sfml_theora_audio_interface_factory.h"

#include "video/sfml_theora_audio_interface.h"

#include <new>

namespace SFMLTheora {

AudioInterfaceFactory::~AudioInterfaceFactory() { delete instance_; }

TheoraAudioInterface* AudioInterfaceFactory::createInstance(TheoraVideoClip* owner, int numChannels,
                                                            int frequency) {
    delete instance_;
    instance_ = new (std::nothrow) AudioInterface(owner, numChannels, frequency);
    return instance_;
}

}  // namespace SFMLTheora
