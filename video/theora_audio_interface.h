#pragma once
// Receiver of a clip's decoded sound.
class TheoraVideoClip;

class TheoraAudioInterface {
public:
    TheoraAudioInterface(TheoraVideoClip* owner, int numChannels, int frequency)
        : owner_(owner), numChannels_(numChannels), frequency_(frequency) {}
    virtual ~TheoraAudioInterface() = default;

    // data[c][i] is sample i of channel c, nominally in [-1, 1].
    virtual void insertData(float** data, int numSamples) = 0;

    TheoraVideoClip* getOwner() const { return owner_; }
    int getNumChannels() const { return numChannels_; }
    int getFrequency() const { return frequency_; }

private:
    TheoraVideoClip* owner_;
    int numChannels_;
    int frequency_;
};
