#pragma once
// Makes the sound receiver of each clip that has sound. The factory owns what it
// makes; clips only borrow it.
class TheoraAudioInterface;
class TheoraVideoClip;

class TheoraAudioInterfaceFactory {
public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    // Null when the clip is to play without sound.
    virtual TheoraAudioInterface* createInstance(TheoraVideoClip* owner, int numChannels,
                                                 int frequency) = 0;
};
