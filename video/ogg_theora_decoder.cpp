/*
 * Splits an Ogg file into its Theora and Vorbis packets with libogg and decodes them with
 * libtheora and libvorbis. open builds a State, whose readHeaders finds the streams and sets up
 * the decoders; after that decodeFrame and decodeSound each pull packets from their own stream and
 * read more pages when it runs dry. Both share one file position, so pages met while looking for
 * one stream are queued for the other by routePage. Nothing here locks, so calls on one decoder
 * must not overlap.
 */
#include "video/ogg_theora_decoder.h"

#include "video/ycbcr_to_rgba.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdio>
#include <cstring>

namespace {
constexpr unsigned kMaxFrameSide = 4096;
}

// Owns everything open acquires. The flags theora, vorbis and dsp and the pointers tell which
// library objects exist, so the destructor can clean up after readHeaders gave up at any step.
struct OggTheoraDecoder::State {
    std::FILE* file = nullptr;
    bool endOfFile = false;
    ogg_sync_state sync;

    bool theora = false;
    ogg_stream_state videoStream;
    th_info info;
    th_comment comment;
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    th_ycbcr_buffer picture;
    bool havePicture = false;
    // Starts at -1 so that a first packet without a granule position counts as frame 0.
    long long lastFrame = -1;

    bool vorbis = false;
    ogg_stream_state soundStream;
    vorbis_info vinfo;
    vorbis_comment vcomment;
    // Separate from vorbis: the stream exists from its first header on, vdsp and vblock only after
    // all three headers.
    bool dsp = false;
    vorbis_dsp_state vdsp;
    vorbis_block vblock;

    State() {
        ogg_sync_init(&sync);
        th_info_init(&info);
        th_comment_init(&comment);
        vorbis_info_init(&vinfo);
        vorbis_comment_init(&vcomment);
    }
    // Takes things down in reverse: the block before the dsp state it belongs to, and that before
    // vinfo, which it points to.
    ~State() {
        if (dsp) {
            vorbis_block_clear(&vblock);
            vorbis_dsp_clear(&vdsp);
        }
        if (vorbis) ogg_stream_clear(&soundStream);
        vorbis_comment_clear(&vcomment);
        vorbis_info_clear(&vinfo);
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        if (theora) ogg_stream_clear(&videoStream);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
        if (file) std::fclose(file);
    }

    // Hands out the next whole page, from buffered bytes first and then from the file in steps of
    // 4096. The page points into the sync buffer, so it must be routed before the next call.
    bool readPage(ogg_page* page) {
        for (;;) {
            const int r = ogg_sync_pageout(&sync, page);
            if (r == 1) return true;
            if (r < 0) continue;  // skipped bytes while finding the next page
            if (endOfFile) return false;
            char* buf = ogg_sync_buffer(&sync, 4096);
            if (!buf) return false;
            const std::size_t n = std::fread(buf, 1, 4096, file);
            if (n == 0) endOfFile = true;
            ogg_sync_wrote(&sync, static_cast<long>(n));
        }
    }

    // Pages of streams that are not being decoded are dropped.
    void routePage(ogg_page* page) {
        const int serial = ogg_page_serialno(page);
        if (theora && serial == videoStream.serialno) ogg_stream_pagein(&videoStream, page);
        else if (vorbis && serial == soundStream.serialno) ogg_stream_pagein(&soundStream, page);
    }

    bool readHeaders(bool withSound) {
        ogg_page page;
        ogg_packet packet;
        int theoraHeaders = 0, vorbisHeaders = 0;
        // Every stream starts with a page of its own before any other page.
        for (;;) {
            if (!readPage(&page)) return false;
            if (!ogg_page_bos(&page)) {
                routePage(&page);
                break;
            }
            ogg_stream_state test;
            ogg_stream_init(&test, ogg_page_serialno(&page));
            ogg_stream_pagein(&test, &page);
            if (ogg_stream_packetpeek(&test, &packet) == 1) {
                if (!theora && th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                    // The plain copy moves the stream's buffers to videoStream, which is why this
                    // path skips ogg_stream_clear; clearing test as well would free them twice.
                    std::memcpy(&videoStream, &test, sizeof test);
                    // Removes the header that was only peeked at, or the second phase would parse
                    // it again.
                    ogg_stream_packetout(&videoStream, &packet);
                    theora = true;
                    theoraHeaders = 1;
                    continue;
                }
                if (withSound && !vorbis && vorbis_synthesis_idheader(&packet) &&
                    vorbis_synthesis_headerin(&vinfo, &vcomment, &packet) == 0) {
                    std::memcpy(&soundStream, &test, sizeof test);
                    ogg_stream_packetout(&soundStream, &packet);
                    vorbis = true;
                    vorbisHeaders = 1;
                    continue;
                }
            }
            ogg_stream_clear(&test);
        }
        if (!theora) return false;
        for (;;) {
            int r;
            // Both codecs have three headers. Stopping at 3 leaves the data packets behind them
            // queued for decoding; 0 means another page is needed, below 0 a gap, which is fatal
            // here.
            while (theoraHeaders < 3 && (r = ogg_stream_packetout(&videoStream, &packet)) != 0) {
                if (r < 0 || th_decode_headerin(&info, &comment, &setup, &packet) <= 0) return false;
                ++theoraHeaders;
            }
            while (vorbis && vorbisHeaders < 3 &&
                   (r = ogg_stream_packetout(&soundStream, &packet)) != 0) {
                if (r < 0 || vorbis_synthesis_headerin(&vinfo, &vcomment, &packet) != 0) return false;
                ++vorbisHeaders;
            }
            if (theoraHeaders == 3 && (!vorbis || vorbisHeaders == 3)) break;
            if (!readPage(&page)) return false;
            routePage(&page);
        }
        // The header may ask for frames of up to a million pixels a side; the decoder
        // would allocate them before the first packet.
        if (info.frame_width > kMaxFrameSide || info.frame_height > kMaxFrameSide ||
            info.pic_width == 0 || info.pic_height == 0 || info.fps_numerator == 0 ||
            info.fps_denominator == 0 ||
            info.pic_x + info.pic_width > info.frame_width ||
            info.pic_y + info.pic_height > info.frame_height)
            return false;
        decoder = th_decode_alloc(&info, setup);
        th_setup_free(setup);
        setup = nullptr;
        if (!decoder) return false;
        if (vorbis) {
            if (vinfo.channels <= 0 || vinfo.rate <= 0 || vorbis_synthesis_init(&vdsp, &vinfo) != 0)
                return false;
            vorbis_block_init(&vdsp, &vblock);
            dsp = true;
        }
        return true;
    }
};

// Defaulted here, where State is complete, as unique_ptr needs to delete it.
OggTheoraDecoder::OggTheoraDecoder() = default;
OggTheoraDecoder::~OggTheoraDecoder() = default;

// The old video is closed even when the new one fails. s_ is set only after the headers succeed;
// otherwise the local State closes the file on return.
bool OggTheoraDecoder::open(const std::string& path, bool withSound) {
    close();
    std::unique_ptr<State> s(new State);
    s->file = std::fopen(path.c_str(), "rb");
    if (!s->file || !s->readHeaders(withSound)) return false;
    s_ = std::move(s);
    return true;
}

void OggTheoraDecoder::close() { s_.reset(); }
bool OggTheoraDecoder::isOpen() const { return s_ != nullptr; }

int OggTheoraDecoder::pictureWidth() const { return s_ ? static_cast<int>(s_->info.pic_width) : 0; }
int OggTheoraDecoder::pictureHeight() const {
    return s_ ? static_cast<int>(s_->info.pic_height) : 0;
}
// Inverse of the frame rate: 30000/1001 gives 1001/30000, about 0.0334 s. readHeaders has refused
// a zero numerator.
double OggTheoraDecoder::frameDuration() const {
    return s_ ? static_cast<double>(s_->info.fps_denominator) / s_->info.fps_numerator : 0.0;
}
bool OggTheoraDecoder::hasSound() const { return s_ && s_->vorbis; }
int OggTheoraDecoder::soundChannels() const { return hasSound() ? s_->vinfo.channels : 0; }
int OggTheoraDecoder::soundRate() const { return hasSound() ? static_cast<int>(s_->vinfo.rate) : 0; }

bool OggTheoraDecoder::decodeFrame(long long* frameNumber) {
    if (!s_) return false;
    State& s = *s_;
    ogg_packet packet;
    ogg_page page;
    for (;;) {
        const int r = ogg_stream_packetout(&s.videoStream, &packet);
        if (r == 1) {
            ogg_int64_t granule = -1;
            const int d = th_decode_packetin(s.decoder, &packet, &granule);
            if (d != 0 && d != TH_DUPFRAME) continue;  // a damaged packet is skipped
            // A duplicate frame brings no new pixels: picture stays as it is and only the frame
            // number moves on.
            if (d == 0 && th_decode_ycbcr_out(s.decoder, s.picture) == 0) s.havePicture = true;
            s.lastFrame = granule >= 0 ? th_granule_frame(s.decoder, granule) : s.lastFrame + 1;
            if (!s.havePicture) continue;
            *frameNumber = s.lastFrame;
            return true;
        }
        if (r < 0) continue;  // a gap in the stream
        if (!s.readPage(&page)) return false;
        s.routePage(&page);
    }
}

void OggTheoraDecoder::convertPicture(unsigned char* out, int outStride, int bytesPerPixel) const {
    if (!s_ || !s_->havePicture) return;
    const State& s = *s_;
    // Planes 0, 1 and 2 are Y, Cb and Cr; the chroma planes may be smaller than luma, so each
    // carries its own size and stride.
    YCbCrPlane planes[3];
    for (int p = 0; p < 3; ++p)
        planes[p] = {s.picture[p].width, s.picture[p].height, s.picture[p].stride, s.picture[p].data};
    const PictureRect rect = {static_cast<int>(s.info.pic_x), static_cast<int>(s.info.pic_y),
                              static_cast<int>(s.info.pic_width), static_cast<int>(s.info.pic_height)};
    convertYCbCr(planes, rect, out, outStride, bytesPerPixel);
}

// Asks for finished samples before feeding another packet, because one packet can yield none, as
// the first always does, and the loop then goes on.
bool OggTheoraDecoder::decodeSound(const SoundSink& sink) {
    if (!s_ || !s_->dsp) return false;
    State& s = *s_;
    ogg_packet packet;
    ogg_page page;
    for (;;) {
        float** pcm = nullptr;
        const int n = vorbis_synthesis_pcmout(&s.vdsp, &pcm);
        if (n > 0) {
            sink(pcm, n);
            // Marks the n samples as used; without it the next call would hand them over again.
            vorbis_synthesis_read(&s.vdsp, n);
            return true;
        }
        const int r = ogg_stream_packetout(&s.soundStream, &packet);
        if (r == 1) {
            if (vorbis_synthesis(&s.vblock, &packet) == 0) vorbis_synthesis_blockin(&s.vdsp, &s.vblock);
            continue;
        }
        if (r < 0) continue;
        if (!s.readPage(&page)) return false;
        s.routePage(&page);
    }
}
