/*
 * Creates, advances and destroys clips, holding each through a unique_ptr so that the raw pointers
 * handed out stay valid while the list grows. A clip joins the list only after it opens, so update
 * never meets a half-opened one.
 */
#include "video/theora_video_manager.h"

#include <algorithm>

TheoraVideoManager::TheoraVideoManager(int numWorkerThreads) : workers_(numWorkerThreads) {}

TheoraVideoManager::~TheoraVideoManager() = default;

TheoraVideoClip* TheoraVideoManager::createVideoClip(const std::string& filename,
                                                     TheoraOutputMode outputMode,
                                                     int numPrecachedOverride, bool usePower2Stride) {
    if (outputMode != TH_RGB && outputMode != TH_RGBA) return nullptr;
    std::unique_ptr<TheoraVideoClip> clip(
        new TheoraVideoClip(filename, outputMode, numPrecachedOverride, usePower2Stride));
    if (!clip->open(factory_)) return nullptr;
    clips_.push_back(std::move(clip));
    return clips_.back().get();
}

// A null or unknown pointer matches nothing and is ignored; a matched one dangles afterwards.
void TheoraVideoManager::destroyVideoClip(TheoraVideoClip* clip) {
    auto it = std::find_if(clips_.begin(), clips_.end(),
                           [clip](const std::unique_ptr<TheoraVideoClip>& c) { return c.get() == clip; });
    if (it != clips_.end()) clips_.erase(it);
}

void TheoraVideoManager::update(float timeDelta) {
    for (auto& clip : clips_) clip->update(timeDelta);
}
