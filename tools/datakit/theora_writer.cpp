/*
 * Encodes RGBA pictures and float samples into one Ogg file held in memory. The constructor sets
 * up the encoders and collects the header pages, addFrame and addAudio add data pages stamped with
 * a time, and finish closes the streams and merges the pages by that time. A picture is held back
 * until the next addFrame or finish, because the Theora encoder has to be told which frame is the
 * last when its packets are fetched.
 */
#include "tools/datakit/theora_writer.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace datakit {
namespace {

// A complete Ogg page with its time in seconds, by which finish orders the data pages.
struct Page {
    std::vector<std::uint8_t> bytes;
    double time;
};

// Copies the bytes, since an ogg_page only points into the stream's own buffers, which later calls
// reuse.
void appendPage(std::vector<Page>& out, const ogg_page& og, double time) {
    Page p;
    p.bytes.assign(og.header, og.header + og.header_len);
    p.bytes.insert(p.bytes.end(), og.body, og.body + og.body_len);
    p.time = time;
    out.push_back(std::move(p));
}

std::uint8_t clampByte(int v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

// Studio-range BT.601 in 8-bit fixed point, which is what Theora's colour spaces use.
// The chroma forms take sums over n pixels (n a power of two, 1 << shift).
int lumaOf(int r, int g, int b) { return (66 * r + 129 * g + 25 * b + 128 + (16 << 8)) >> 8; }
// With sums over 4 pixels and shift 2 the divisor is 1024, and 128 << 2 = 512 rounds to nearest.
// Four pure red pixels give r = 1020, so (-38760 + 512) >> 10 = -38 and Cb is 90.
int cbOf(int r, int g, int b, int shift) {
    return ((-38 * r - 74 * g + 112 * b + (128 << shift)) >> (8 + shift)) + 128;
}
int crOf(int r, int g, int b, int shift) {
    return ((112 * r - 94 * g - 18 * b + (128 << shift)) >> (8 + shift)) + 128;
}

}  // namespace

// What the encoders keep between calls. A null enc or a false audio tells the destructor that the
// matching library objects were never set up.
struct TheoraWriter::State {
    bool ok = false;
    bool finished = false;

    th_info ti;
    th_comment tc;
    th_enc_ctx* enc = nullptr;
    ogg_stream_state vos;
    int frameW = 0, frameH = 0, picX = 0, picY = 0;
    // Y, Cb and Cr of the whole coded frame, the chroma planes at half size both ways.
    std::vector<std::uint8_t> planes[3];
    bool pending = false;  // planes hold a frame not yet given to the encoder

    bool audio = false;
    vorbis_info vi;
    vorbis_comment vc;
    vorbis_dsp_state vd;
    vorbis_block vb;
    ogg_stream_state aos;

    std::vector<Page> headers, videoPages, audioPages;
    // The latest known time of each stream, reused for pages that carry no time of their own.
    double lastVideoTime = 0.0, lastAudioTime = 0.0;

    // Without flush, libogg hands out a page only when it has gathered enough data; with flush, it
    // puts all waiting packets into pages.
    void drainVideo(bool flush) {
        ogg_page og;
        while (flush ? ogg_stream_flush(&vos, &og) : ogg_stream_pageout(&vos, &og)) {
            const ogg_int64_t gp = ogg_page_granulepos(&og);
            // A granule position of -1 means that no packet ends on this page, as when a large
            // frame spans several. Such a page keeps the time before it, so times never go missing
            // in the merge.
            if (gp >= 0) lastVideoTime = th_granule_time(enc, gp);
            appendPage(videoPages, og, lastVideoTime);
        }
    }
    void drainAudio(bool flush) {
        ogg_page og;
        while (flush ? ogg_stream_flush(&aos, &og) : ogg_stream_pageout(&aos, &og)) {
            const ogg_int64_t gp = ogg_page_granulepos(&og);
            if (gp >= 0) lastAudioTime = vorbis_granule_time(&vd, gp);
            appendPage(audioPages, og, lastAudioTime);
        }
    }

    // Encodes the held picture, if there is one. Passing last as true makes the encoder mark its
    // final packet as the end of the stream.
    bool encodePending(bool last) {
        if (!pending) return true;
        th_ycbcr_buffer buf;
        for (int p = 0; p < 3; ++p) {
            buf[p].width = p == 0 ? frameW : frameW / 2;
            buf[p].height = p == 0 ? frameH : frameH / 2;
            // The planes have no padding, so the stride equals the width.
            buf[p].stride = buf[p].width;
            buf[p].data = planes[p].data();
        }
        if (th_encode_ycbcr_in(enc, buf) != 0) return false;
        pending = false;
        ogg_packet op;
        while (th_encode_packetout(enc, last ? 1 : 0, &op) > 0) ogg_stream_packetin(&vos, &op);
        // A page a frame keeps the pictures close to their sound in the file.
        drainVideo(true);
        return true;
    }

    // Moves the samples through Vorbis: blocks are cut, analysed and passed to the bitrate
    // manager, whose packets go into the Ogg stream. Samples too few for a block stay in the
    // encoder until more arrive or the stream ends.
    void pumpAudio() {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // No packet is asked for here because the bitrate manager hands them out below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) ogg_stream_packetin(&aos, &op);
        }
        drainAudio(false);
    }
};

TheoraWriter::TheoraWriter(const Format& format) : format_(format), state_(new State) {
    State& s = *state_;
    // These four come before any early return, since the destructor clears all four structures
    // whatever happened. An early return leaves ok false, which makes the other calls refuse to
    // work.
    th_info_init(&s.ti);
    th_comment_init(&s.tc);
    vorbis_info_init(&s.vi);
    vorbis_comment_init(&s.vc);
    if (format_.width <= 0 || format_.height <= 0 || format_.fps <= 0 || format_.width > 4096 ||
        format_.height > 4096)
        return;
    // Theora codes whole 16 x 16 blocks, so a width of 100 becomes (100 + 15) & ~15 = 112.
    s.frameW = (format_.width + 15) & ~15;
    s.frameH = (format_.height + 15) & ~15;
    // Centre the picture on even coordinates so that chroma lines up with it.
    s.picX = ((s.frameW - format_.width) / 2) & ~1;
    // A size of 102 in a frame of 112 leaves 10 over; half is 5, and clearing the low bit gives 4.
    s.picY = ((s.frameH - format_.height) / 2) & ~1;

    s.ti.frame_width = s.frameW;
    s.ti.frame_height = s.frameH;
    s.ti.pic_width = format_.width;
    s.ti.pic_height = format_.height;
    s.ti.pic_x = s.picX;
    s.ti.pic_y = s.picY;
    s.ti.fps_numerator = format_.fps;
    s.ti.fps_denominator = 1;
    s.ti.aspect_numerator = 1;
    s.ti.aspect_denominator = 1;
    s.ti.colorspace = TH_CS_UNSPECIFIED;
    s.ti.pixel_fmt = TH_PF_420;
    // A bitrate of zero makes the encoder work by the quality value instead.
    s.ti.target_bitrate = 0;
    s.ti.quality = std::clamp(format_.quality, 0, 63);
    // The low 6 bits of a granule position count the frames since the last keyframe, which limits
    // the keyframe distance to 64.
    s.ti.keyframe_granule_shift = 6;
    s.enc = th_encode_alloc(&s.ti);
    if (!s.enc) return;
    // The fastest search: these clips are test pictures, not films.
    int speed = 0;
    if (th_encode_ctl(s.enc, TH_ENCCTL_GET_SPLEVEL_MAX, &speed, sizeof speed) == 0)
        th_encode_ctl(s.enc, TH_ENCCTL_SET_SPLEVEL, &speed, sizeof speed);
    // The serial number must differ from that of the sound stream, as readers tell the streams
    // apart by it.
    ogg_stream_init(&s.vos, 0x7e0a0001);
    // Luma 16 and chroma 128 are black. addFrame writes only the picture area, so the border
    // around it keeps these values.
    s.planes[0].assign(static_cast<std::size_t>(s.frameW) * s.frameH, 16);
    s.planes[1].assign(static_cast<std::size_t>(s.frameW / 2) * (s.frameH / 2), 128);
    s.planes[2] = s.planes[1];

    // The first header of each stream gets a page of its own, then the rest follow.
    ogg_packet op;
    ogg_page og;
    if (th_encode_flushheader(s.enc, &s.tc, &op) <= 0) return;
    ogg_stream_packetin(&s.vos, &op);
    while (ogg_stream_flush(&s.vos, &og)) appendPage(s.headers, og, 0.0);

    if (format_.audioChannels > 0) {
        // On failure audio is still false, so the destructor leaves the unused Vorbis state alone.
        if (vorbis_encode_init_vbr(&s.vi, format_.audioChannels, format_.audioRate,
                                   format_.audioQuality) != 0)
            return;
        s.audio = true;
        vorbis_analysis_init(&s.vd, &s.vi);
        vorbis_block_init(&s.vd, &s.vb);
        ogg_stream_init(&s.aos, 0x7e0a0002);
        ogg_packet id, comm, code;
        vorbis_analysis_headerout(&s.vd, &s.vc, &id, &comm, &code);
        ogg_stream_packetin(&s.aos, &id);
        while (ogg_stream_flush(&s.aos, &og)) appendPage(s.headers, og, 0.0);
        // These two stay queued until the remaining Theora headers are out, so both streams'
        // opening pages come before any other page.
        ogg_stream_packetin(&s.aos, &comm);
        ogg_stream_packetin(&s.aos, &code);
    }
    // Each call yields one header and 0 means that none are left; the encoder takes frames only
    // after that.
    for (;;) {
        const int r = th_encode_flushheader(s.enc, &s.tc, &op);
        if (r < 0) return;
        if (r == 0) break;
        ogg_stream_packetin(&s.vos, &op);
    }
    while (ogg_stream_flush(&s.vos, &og)) appendPage(s.headers, og, 0.0);
    // Flushing here also makes the sound data start on a fresh page, as Vorbis in Ogg requires.
    if (s.audio)
        while (ogg_stream_flush(&s.aos, &og)) appendPage(s.headers, og, 0.0);
    s.ok = true;
}

TheoraWriter::~TheoraWriter() {
    State& s = *state_;
    // A non-null encoder implies an initialised video stream, because the constructor has no
    // return between the two.
    if (s.enc) {
        th_encode_free(s.enc);
        ogg_stream_clear(&s.vos);
    }
    // The block and the analysis state go before vorbis_info, to which the analysis state still
    // points.
    if (s.audio) {
        ogg_stream_clear(&s.aos);
        vorbis_block_clear(&s.vb);
        vorbis_dsp_clear(&s.vd);
    }
    th_comment_clear(&s.tc);
    th_info_clear(&s.ti);
    vorbis_comment_clear(&s.vc);
    vorbis_info_clear(&s.vi);
}

bool TheoraWriter::ok() const { return state_->ok; }
int TheoraWriter::pictureX() const { return state_->picX; }
int TheoraWriter::pictureY() const { return state_->picY; }

bool TheoraWriter::addFrame(const std::vector<std::uint8_t>& rgba) {
    State& s = *state_;
    const std::size_t w = format_.width, h = format_.height;
    if (!s.ok || s.finished || rgba.size() != w * h * 4) return false;
    // The previous picture must be encoded first, because the loops below overwrite its planes.
    if (!s.encodePending(false)) return false;
    const int fw = s.frameW, cw = s.frameW / 2;
    for (std::size_t y = 0; y < h; ++y) {
        const std::uint8_t* p = &rgba[y * w * 4];
        // Skips the border: picY rows down and picX samples in.
        std::uint8_t* out = &s.planes[0][(s.picY + y) * fw + s.picX];
        for (std::size_t x = 0; x < w; ++x, p += 4) out[x] = clampByte(lumaOf(p[0], p[1], p[2]));
    }
    // Chroma comes from the mean colour of each 2 x 2 block of the picture.
    for (std::size_t cy = 0; cy < (h + 1) / 2; ++cy)
        for (std::size_t cx = 0; cx < (w + 1) / 2; ++cx) {
            int r = 0, g = 0, b = 0;
            for (std::size_t dy = 0; dy < 2; ++dy)
                for (std::size_t dx = 0; dx < 2; ++dx) {
                    // Blocks cut by an odd edge repeat their last pixel.
                    const std::size_t x = std::min(cx * 2 + dx, w - 1), y = std::min(cy * 2 + dy, h - 1);
                    const std::uint8_t* p = &rgba[(y * w + x) * 4];
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            // Both offsets are even, so halving them is exact and chroma stays aligned with luma.
            const std::size_t at = (s.picY / 2 + cy) * cw + s.picX / 2 + cx;
            s.planes[1][at] = clampByte(cbOf(r, g, b, 2));
            s.planes[2][at] = clampByte(crOf(r, g, b, 2));
        }
    s.pending = true;
    return true;
}

bool TheoraWriter::addAudio(const std::vector<float>& interleaved) {
    State& s = *state_;
    if (!s.ok || s.finished || !s.audio) return false;
    const std::size_t ch = format_.audioChannels;
    if (interleaved.size() % ch != 0) return false;
    const int frames = static_cast<int>(interleaved.size() / ch);
    // Must return early, since telling Vorbis that 0 samples were written means the end of the
    // stream.
    if (frames == 0) return true;
    // Vorbis wants one array per channel, so the interleaved samples are split: with two channels,
    // sample 5 goes to channel 1, frame 2.
    float** buf = vorbis_analysis_buffer(&s.vd, frames);
    for (int i = 0; i < frames; ++i)
        for (std::size_t c = 0; c < ch; ++c) buf[c][i] = interleaved[i * ch + c];
    vorbis_analysis_wrote(&s.vd, frames);
    s.pumpAudio();
    return true;
}

// Returns an empty vector if setup failed or the file was already taken.
std::vector<std::uint8_t> TheoraWriter::finish() {
    State& s = *state_;
    std::vector<std::uint8_t> out;
    if (!s.ok || s.finished) return out;
    s.finished = true;
    s.encodePending(true);
    s.drainVideo(true);
    if (s.audio) {
        // Zero samples signal the end, which lets Vorbis release its last blocks.
        vorbis_analysis_wrote(&s.vd, 0);
        s.pumpAudio();
        s.drainAudio(true);
    }
    for (const Page& p : s.headers) out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    // Interleave the data pages by time so that a reader needs little look-ahead.
    std::size_t v = 0, a = 0;
    while (v < s.videoPages.size() || a < s.audioPages.size()) {
        // Takes the earlier page, and video on a tie: video at 0.04 waits for audio at 0.03. Pages
        // within one stream never change order, which Ogg needs.
        const bool takeVideo = a >= s.audioPages.size() ||
                               (v < s.videoPages.size() && s.videoPages[v].time <= s.audioPages[a].time);
        const Page& p = takeVideo ? s.videoPages[v++] : s.audioPages[a++];
        out.insert(out.end(), p.bytes.begin(), p.bytes.end());
    }
    return out;
}

std::vector<std::uint8_t> solidPicture(int width, int height, std::uint8_t r, std::uint8_t g,
                                       std::uint8_t b) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < px.size(); i += 4) {
        px[i] = r;
        px[i + 1] = g;
        px[i + 2] = b;
        // Opaque, though addFrame does not read alpha.
        px[i + 3] = 255;
    }
    return px;
}

// firstFrame offsets the phase, so a tone made in pieces joins without a jump when each call
// passes the number of frames already made.
std::vector<float> sineTone(int frames, int channels, int rate, double hz, double amplitude,
                            long long firstFrame) {
    std::vector<float> out(static_cast<std::size_t>(frames) * channels);
    // The phase advance per frame: 441 Hz at a rate of 44100 repeats every 100 frames.
    const double step = 2.0 * M_PI * hz / rate;
    for (int i = 0; i < frames; ++i) {
        const float v = static_cast<float>(amplitude * std::sin(step * (firstFrame + i)));
        for (int c = 0; c < channels; ++c) out[static_cast<std::size_t>(i) * channels + c] = v;
    }
    return out;
}

}  // namespace datakit
