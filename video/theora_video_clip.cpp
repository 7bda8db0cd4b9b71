/*
 * Decodes one clip in step with its clock. Each update advances the timer, drops overtaken frames,
 * refills the ready queue and then tops up the sound. Frame objects circulate between the ready
 * queue and a spare list, so picture buffers are reused. A successful open must come first,
 * because it sets the size, frame duration and sound receiver these steps rely on.
 */
#include "video/theora_video_clip.h"

#include "video/theora_audio_interface.h"
#include "video/theora_audio_interface_factory.h"

#include <algorithm>

namespace {
constexpr int kDefaultPrecache = 4;
constexpr int kMaxPrecache = 64;
// Sound is decoded this far ahead of the picture so that the stream never runs dry
// between two updates.
constexpr double kSoundLead = 0.3;

// Smallest power of two not below v: 640 gives 1024, 512 stays 512.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}
}  // namespace

// A count of zero or less takes the default; 100 is cut to 64, which bounds the memory held in
// queued pictures.
TheoraVideoClip::TheoraVideoClip(const std::string& name, TheoraOutputMode mode, int precached,
                                 bool powerOfTwoStride)
    : name_(name), mode_(mode), bytesPerPixel_(mode == TH_RGB ? 3 : 4),
      powerOfTwoStride_(powerOfTwoStride),
      capacity_(precached > 0 ? std::min(precached, kMaxPrecache) : kDefaultPrecache) {}

TheoraVideoClip::~TheoraVideoClip() = default;

bool TheoraVideoClip::open(TheoraAudioInterfaceFactory* factory) {
    if (!decoder_.open(name_, factory != nullptr)) return false;
    width_ = decoder_.pictureWidth();
    height_ = decoder_.pictureHeight();
    stride_ = powerOfTwoStride_ ? nextPowerOfTwo(width_) : width_;
    frameDuration_ = decoder_.frameDuration();
    if (factory && decoder_.hasSound()) {
        soundRate_ = decoder_.soundRate();
        audio_ = factory->createInstance(this, decoder_.soundChannels(), soundRate_);
    }
    if (!audio_ && decoder_.hasSound()) {
        // Nobody takes the sound: stop reading it.
        if (!decoder_.open(name_, false)) return false;
    }
    // Queue the first pictures now, so a frame can be fetched before the first update.
    fill(0.0);
    deliverSound(kSoundLead);
    return true;
}

bool TheoraVideoClip::startDecoding() {
    if (!decoder_.open(name_, audio_ != nullptr)) return false;
    videoEnded_ = soundEnded_ = false;
    // Delivered sound is counted from the clip's start; a stale count would hold the restarted
    // sound back.
    soundDelivered_ = 0;
    endTime_ = 0.0;
    while (!ready_.empty()) popFrame();
    return true;
}

void TheoraVideoClip::update(float timeDelta) {
    timer_.update(timeDelta);
    double now = timer_.getTime();
    if (autoRestart_ && isDone() && startDecoding()) {
        // The clock must return to zero before fill, or the restarted frames would count as late.
        timer_.seek(0.0f);
        now = 0.0;
    }
    // Frames whose successor is due are not shown any more.
    while (ready_.size() >= 2 && ready_[1]->time_ <= now) {
        spare_.push_back(std::move(ready_.front()));
        ready_.pop_front();
    }
    fill(now);
    deliverSound(now + kSoundLead);
}

void TheoraVideoClip::fill(double now) {
    for (;;) {
        if (!ready_.empty() && ready_.back()->time_ + frameDuration_ <= now) {
            // Everything queued is already past.
            while (!ready_.empty()) popFrame();
        }
        if (videoEnded_ || static_cast<int>(ready_.size()) >= capacity_) return;
        long long number = 0;
        if (!decoder_.decodeFrame(&number)) {
            videoEnded_ = true;
            return;
        }
        const double time = number * frameDuration_;
        // Skipped frames extend the end time too. With 0.04 s frames and now at 1.01, frame 24
        // ends at 1.00 and is skipped, while frame 25 is kept.
        endTime_ = std::max(endTime_, time + frameDuration_);
        if (time + frameDuration_ <= now) continue;  // late: decoded, never converted
        std::unique_ptr<TheoraVideoFrame> frame;
        if (!spare_.empty()) {
            frame = std::move(spare_.back());
            spare_.pop_back();
        } else {
            frame.reset(new TheoraVideoFrame(width_, height_, stride_, bytesPerPixel_));
        }
        decoder_.convertPicture(frame->getBuffer(), stride_, bytesPerPixel_);
        frame->frameNumber_ = number;
        frame->time_ = time;
        ready_.push_back(std::move(frame));
    }
}

void TheoraVideoClip::deliverSound(double upTo) {
    if (!audio_) return;
    // Sound arrives in decoded blocks, so this may overshoot: at 48000 Hz and time 0 it stops once
    // at least 14400 sample frames are out.
    while (!soundEnded_ && static_cast<double>(soundDelivered_) / soundRate_ < upTo) {
        const bool more = decoder_.decodeSound([this](float** pcm, int frames) {
            audio_->insertData(pcm, frames);
            soundDelivered_ += frames;
        });
        if (!more) soundEnded_ = true;
    }
}

TheoraVideoFrame* TheoraVideoClip::getNextFrame() {
    if (ready_.empty() || ready_.front()->time_ > timer_.getTime()) return nullptr;
    return ready_.front().get();
}

void TheoraVideoClip::popFrame() {
    if (ready_.empty()) return;
    spare_.push_back(std::move(ready_.front()));
    ready_.pop_front();
}

// An unpopped last frame keeps this false until fill drops it, so a restart then comes one update
// later.
bool TheoraVideoClip::isDone() const {
    return videoEnded_ && ready_.empty() && timer_.getTime() >= endTime_;
}
