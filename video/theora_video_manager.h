#pragma once
// Owner of the open clips. Clips decode inside update() on the calling thread, so
// playback is the same on every run for the same time steps.
#include "video/theora_video_clip.h"

#include <memory>
#include <string>
#include <vector>

class TheoraAudioInterfaceFactory;

class TheoraVideoManager {
public:
    // The worker count is accepted for callers written for threaded decoding; decoding
    // always runs on the thread that calls update().
    explicit TheoraVideoManager(int numWorkerThreads = 1);
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // Null when the file cannot be opened as a Theora clip or the mode is unknown.
    // numPrecachedOverride 0 keeps the default look-ahead; with usePower2Stride the
    // rows of the frame buffers are padded to a power of two pixels.
    TheoraVideoClip* createVideoClip(const std::string& filename, TheoraOutputMode outputMode = TH_RGBA,
                                     int numPrecachedOverride = 0, bool usePower2Stride = false);
    void destroyVideoClip(TheoraVideoClip* clip);

    // Not owned; clips opened later get their audio interface from it.
    void setAudioInterfaceFactory(TheoraAudioInterfaceFactory* factory) { factory_ = factory; }
    TheoraAudioInterfaceFactory* getAudioInterfaceFactory() const { return factory_; }

    // Advances every clip by timeDelta seconds.
    void update(float timeDelta);

    int getNumWorkerThreads() const { return workers_; }

private:
    int workers_;
    TheoraAudioInterfaceFactory* factory_ = nullptr;
    std::vector<std::unique_ptr<TheoraVideoClip>> clips_;
};
