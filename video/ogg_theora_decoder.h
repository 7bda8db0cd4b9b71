#pragma once
// Reads an Ogg file with one Theora stream and, optionally, one Vorbis stream,
// decoding pictures and sound on demand on the calling thread.
#include <functional>
#include <memory>
#include <string>

class OggTheoraDecoder {
public:
    OggTheoraDecoder();
    ~OggTheoraDecoder();
    OggTheoraDecoder(const OggTheoraDecoder&) = delete;
    OggTheoraDecoder& operator=(const OggTheoraDecoder&) = delete;

    // Opens the file and reads every stream header; with `withSound` false a Vorbis
    // stream is skipped. False when the file cannot be read or holds no Theora stream.
    bool open(const std::string& path, bool withSound);
    void close();
    bool isOpen() const;

    int pictureWidth() const;
    int pictureHeight() const;
    double frameDuration() const;  // seconds
    bool hasSound() const;
    int soundChannels() const;
    int soundRate() const;

    // Decodes the next picture and gives its frame number; false at the end of the video.
    bool decodeFrame(long long* frameNumber);
    // Converts the picture area of the last decoded frame (see convertYCbCr).
    void convertPicture(unsigned char* out, int outStride, int bytesPerPixel) const;

    // pcm[c][i] for i below frames; valid only during the call.
    using SoundSink = std::function<void(float** pcm, int frames)>;
    // Decodes until some sound is ready and hands it to the sink; false at the end of the sound.
    bool decodeSound(const SoundSink& sink);

private:
    struct State;
    std::unique_ptr<State> s_;
};
