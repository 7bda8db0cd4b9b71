/*
 * Synthesizes mono float tones and encodes a PcmSound into an Ogg Vorbis file held in memory.
 * pluckTone reshapes the samples of sineTone, and both soften their ends with edgeFade.
 * encodeOggVorbis feeds PCM to libvorbis in chunks, hands the resulting packets to libogg and
 * appends each finished page to the result. The header packets must go in before any audio, and
 * the codec states are cleared in the reverse of their setup order.
 */
#include "tools/datakit/vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>

namespace datakit {

namespace {

constexpr float kTwoPi = 6.28318530718f;

// Gain for sample i of n. At 44100 Hz the ramp is 44100 / 200 = 220 samples: i = 0 gives 0, i =
// 110 gives 0.5, and the last sample gives 1/220.
float edgeFade(std::size_t i, std::size_t n, int sampleRate) {
    const std::size_t fade = static_cast<std::size_t>(sampleRate) / 200;
    if (fade == 0) return 1.0f;
    if (i < fade) return static_cast<float>(i) / fade;
    if (n - i <= fade) return static_cast<float>(n - i) / fade;
    return 1.0f;
}

// Copies the page at once because it points into libogg's buffers, which later stream calls may
// reuse.
void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

PcmSound sineTone(float frequency, float seconds, float amplitude, int sampleRate) {
    PcmSound s;
    s.sampleRate = sampleRate;
    // A negative length counts as 0 and gives an empty sound.
    const std::size_t n = static_cast<std::size_t>(std::max(0.0f, seconds) * sampleRate);
    s.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        s.samples[i] = amplitude * edgeFade(i, n, sampleRate) *
                       std::sin(kTwoPi * frequency * static_cast<float>(i) / sampleRate);
    return s;
}

PcmSound pluckTone(float frequency, float seconds, float decayPerSecond, float amplitude, int sampleRate) {
    PcmSound s = sineTone(frequency, seconds, amplitude, sampleRate);
    for (std::size_t i = 0; i < s.samples.size(); ++i) {
        const float t = static_cast<float>(i) / sampleRate;
        // A little second harmonic makes it less of a test tone.
        const float h = 0.3f * std::sin(2.0f * kTwoPi * frequency * t);
        // The fundamental already carries amplitude and fade, so only the harmonic gets them here.
        // Dividing by 1.3 keeps the sum of the 1.0 and 0.3 parts within the amplitude.
        s.samples[i] = (s.samples[i] + h * amplitude * edgeFade(i, s.samples.size(), sampleRate)) *
                       std::exp(-decayPerSecond * t) / 1.3f;
    }
    return s;
}

std::vector<std::uint8_t> encodeOggVorbis(const PcmSound& sound, float quality) {
    std::vector<std::uint8_t> out;
    if (sound.channels < 1 || sound.channels > 2 || sound.sampleRate < 8000) return out;
    const long frames = static_cast<long>(sound.samples.size() / sound.channels);

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.sampleRate, quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "wob_datakit");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial keeps the sample data reproducible.
    ogg_stream_init(&os, 0x574f4253);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing ends the header pages here, so that audio starts on a fresh page as Vorbis in Ogg
    // requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    const long chunk = 1024;
    long done = 0;
    bool eos = false;
    while (!eos) {
        // For 2500 frames n is 1024, 1024, 452 and then 0, which ends the input.
        const long n = std::min(chunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < sound.channels; ++c)
                    buffer[c][i] = sound.samples[static_cast<std::size_t>((done + i) * sound.channels + c)];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        } else {
            // A count of 0 tells libvorbis that no more samples follow, so it can mark the last
            // packet.
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            // The packet argument is null because packets are fetched from the bitrate manager
            // below.
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n <= 0 && !eos) {
            // Everything is written; flush whatever is left.
            while (ogg_stream_flush(&os, &page) != 0) {
                appendPage(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }

    // vi is cleared last because vd refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace datakit
