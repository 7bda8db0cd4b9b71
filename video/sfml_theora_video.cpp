/*
 * Plays one clip into an SFML texture. init makes the manager and the audio factory that load
 * needs, and update, called with the elapsed time, advances the manager and copies at most one
 * ready frame into the texture. release undoes all of it and also runs before a new init and on
 * destruction.
 */
#include "video/sfml_theora_video.h"

#include "video/sfml_theora_audio_interface_factory.h"
#include "video/theora_video_manager.h"

#include <new>

namespace SFMLTheora {

Video::Video() = default;

Video::~Video() { release(); }

bool Video::init() {
    release();
    manager_ = new (std::nothrow) TheoraVideoManager(1);
    if (!manager_) return false;
    factory_ = new (std::nothrow) AudioInterfaceFactory();
    if (!factory_) {
        release();
        return false;
    }
    manager_->setAudioInterfaceFactory(factory_);
    return true;
}

bool Video::load(const std::string& fileName) {
    if (!manager_ || !factory_) return false;
    if (clip_) {
        manager_->destroyVideoClip(clip_);
        clip_ = nullptr;
    }
    clip_ = manager_->createVideoClip(fileName, TH_RGBA, 0, false);
    if (!clip_) return false;
    clip_->setAutoRestart(false);
    return true;
}

void Video::update(float dt) {
    if (!clip_ || !manager_) return;
    if (waitForPrecache_) {
        const int ready = clip_->getNumReadyFrames();
        const int precached = clip_->getNumPrecachedFrames();
        // Playback starts once half the precache is ready: with 8 precached frames, 3 ready wait
        // and 4 go on.
        if (precached * 0.5 > ready) return;
        waitForPrecache_ = false;
    }
    manager_->update(dt);
    TheoraVideoFrame* frame = clip_->getNextFrame();
    if (!frame) return;
    const unsigned w = static_cast<unsigned>(frame->getWidth());
    const unsigned h = static_cast<unsigned>(frame->getHeight());
    if (frame_.getSize() != sf::Vector2u(w, h)) {
        if (!frame_.create(w, h)) {
            clip_->popFrame();
            return;
        }
        frame_.setSmooth(true);
        // The true resets the visible area to the new size; the scale depends on that size, so it
        // is worked out again.
        setTexture(frame_, true);
        applySize();
    }
    frame_.update(frame->getBuffer());
    clip_->popFrame();
}

void Video::release() {
    if (clip_ && manager_) {
        manager_->destroyVideoClip(clip_);
        clip_ = nullptr;
    }
    if (factory_) {
        delete factory_;
        factory_ = nullptr;
    }
    if (manager_) {
        delete manager_;
        manager_ = nullptr;
    }
}

void Video::resize(float width, float height) {
    size_ = sf::Vector2f(width, height);
    applySize();
}

// Does nothing until both a texture and a size exist, so resize may come before the first frame. A
// 640 wide texture shown 1024 wide gets scale 1.6.
void Video::applySize() {
    const sf::Vector2u t = frame_.getSize();
    if (t.x == 0 || t.y == 0 || size_.x <= 0 || size_.y <= 0) return;
    setScale(size_.x / t.x, size_.y / t.y);
}

}  // namespace SFMLTheora
