#pragma once
// One open clip: decodes pictures ahead into a small queue as its clock advances
// and hands its sound to the clip's audio interface ahead of the picture.
#include "video/ogg_theora_decoder.h"
#include "video/theora_timer.h"
#include "video/theora_video_frame.h"

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TheoraAudioInterface;
class TheoraAudioInterfaceFactory;

// Layout of the frame buffers; the numbers are part of the interface.
enum TheoraOutputMode {
    TH_RGB = 1,   // three bytes a pixel
    TH_RGBA = 2,  // four bytes a pixel, alpha opaque
};

class TheoraVideoClip {
public:
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    const std::string& getName() const { return name_; }
    TheoraOutputMode getOutputMode() const { return mode_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Pixels per row of a frame buffer.
    int getStride() const { return stride_; }
    float getFPS() const { return static_cast<float>(1.0 / frameDuration_); }
    float getTimePosition() const { return timer_.getTime(); }

    // Decoded frames waiting, and the number the clip decodes ahead. Once the last picture
    // is decoded nothing more can come, so the cache is as full as it will get.
    int getNumReadyFrames() const { return static_cast<int>(ready_.size()); }
    int getNumPrecachedFrames() const { return videoEnded_ ? getNumReadyFrames() : capacity_; }

    // The frame due now, or null; it stays until popFrame.
    TheoraVideoFrame* getNextFrame();
    void popFrame();

    // Whether the clip starts over at its end; off unless set.
    void setAutoRestart(bool restart) { autoRestart_ = restart; }
    bool getAutoRestart() const { return autoRestart_; }
    // The last picture has been shown for its whole duration.
    bool isDone() const;

    // Borrowed from the factory that made it; null without sound.
    TheoraAudioInterface* getAudioInterface() const { return audio_; }

private:
    friend class TheoraVideoManager;
    TheoraVideoClip(const std::string& name, TheoraOutputMode mode, int precached, bool powerOfTwoStride);
    bool open(TheoraAudioInterfaceFactory* factory);
    bool startDecoding();
    void update(float timeDelta);
    void fill(double now);
    void deliverSound(double upTo);

    std::string name_;
    TheoraOutputMode mode_;
    int bytesPerPixel_;
    bool powerOfTwoStride_;
    int capacity_;
    int width_ = 0, height_ = 0, stride_ = 0;
    double frameDuration_ = 0.04;
    bool autoRestart_ = false;

    OggTheoraDecoder decoder_;
    TheoraTimer timer_;
    TheoraAudioInterface* audio_ = nullptr;
    int soundRate_ = 0;
    long long soundDelivered_ = 0;  // sample frames handed to the audio interface
    bool videoEnded_ = false, soundEnded_ = false;
    double endTime_ = 0.0;  // end of the last picture decoded

    std::deque<std::unique_ptr<TheoraVideoFrame>> ready_;
    std::vector<std::unique_ptr<TheoraVideoFrame>> spare_;
};
