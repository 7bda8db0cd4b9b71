#pragma once
// One decoded picture, converted to the clip's output layout.
#include <vector>

class TheoraVideoFrame {
public:
    TheoraVideoFrame(int width, int height, int stride, int bytesPerPixel)
        : width_(width), height_(height), stride_(stride), bytesPerPixel_(bytesPerPixel),
          buffer_(static_cast<std::size_t>(stride) * height * bytesPerPixel) {}

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    // Pixels per row of the buffer (at least the width).
    int getStride() const { return stride_; }
    int getBytesPerPixel() const { return bytesPerPixel_; }
    unsigned char* getBuffer() { return buffer_.data(); }
    const unsigned char* getBuffer() const { return buffer_.data(); }
    long long getFrameNumber() const { return frameNumber_; }
    // The clip time from which the picture is shown, in seconds.
    double getTimeToDisplay() const { return time_; }

private:
    friend class TheoraVideoClip;
    int width_, height_, stride_, bytesPerPixel_;
    std::vector<unsigned char> buffer_;
    long long frameNumber_ = 0;
    double time_ = 0.0;
};
