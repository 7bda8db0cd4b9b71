// The intro's Ogg/Theora clip reader over packets: the input is a list of packets, which the
// target wraps into Ogg pages with right checksums, so that mutations reach the Theora and
// Vorbis headers and the picture and sound packets rather than stopping at the page CRC.
// Input: one flag byte (bit 0: read the sound), then records of
// [stream byte: bit 0 picks the sound stream][16-bit little-endian length][packet bytes].
#include <ogg/ogg.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "video/ogg_theora_decoder.h"

namespace {

void appendPage(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// One page a packet; each stream's first packet opens it on a page before any other.
std::vector<std::uint8_t> wrap(const std::uint8_t* data, std::size_t size) {
    ogg_stream_state streams[2];
    ogg_stream_init(&streams[0], 0x7e0);
    ogg_stream_init(&streams[1], 0x50d);
    std::vector<std::uint8_t> file;
    struct Rec {
        int stream;
        const std::uint8_t* bytes;
        std::size_t n;
    };
    std::vector<Rec> recs;
    std::size_t at = 0;
    while (at + 3 <= size && recs.size() < 256) {
        const int stream = data[at] & 1;
        const std::size_t n = std::min<std::size_t>(data[at + 1] | data[at + 2] << 8, size - at - 3);
        recs.push_back({stream, data + at + 3, n});
        at += 3 + n;
    }
    long long count[2] = {0, 0};
    auto put = [&](const Rec& r, bool last) {
        ogg_packet p{};
        p.packet = const_cast<unsigned char*>(r.bytes);
        p.bytes = static_cast<long>(r.n);
        p.b_o_s = count[r.stream] == 0;
        p.e_o_s = last;
        p.granulepos = -1;
        p.packetno = count[r.stream]++;
        ogg_stream_packetin(&streams[r.stream], &p);
        ogg_page page;
        while (ogg_stream_flush(&streams[r.stream], &page)) appendPage(file, page);
    };
    // The opening packets first, then the rest in their order.
    bool opened[2] = {false, false};
    for (const Rec& r : recs)
        if (!opened[r.stream]) {
            opened[r.stream] = true;
            put(r, false);
        }
    bool skipped[2] = {false, false};
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const Rec& r = recs[i];
        if (!skipped[r.stream]) {
            skipped[r.stream] = true;
            continue;
        }
        put(r, i + 1 == recs.size());
    }
    ogg_stream_clear(&streams[0]);
    ogg_stream_clear(&streams[1]);
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::vector<std::uint8_t> file = wrap(data + 1, size - 1);
    // The reader opens a path: give it one to a file in memory.
    const int fd = memfd_create("clip", 0);
    if (fd < 0) return 0;
    if (!file.empty() && write(fd, file.data(), file.size()) != static_cast<ssize_t>(file.size())) {
        close(fd);
        return 0;
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    {
        OggTheoraDecoder d;
        if (d.open(path, data[0] & 1)) {
            const int w = d.pictureWidth(), h = d.pictureHeight();
            if (w <= 0 || h <= 0 || !(d.frameDuration() > 0.0)) __builtin_trap();
            std::vector<unsigned char> rgba(std::size_t(w) * std::size_t(h) * 4);
            long long frame = 0;
            for (int i = 0; i < 16 && d.decodeFrame(&frame); ++i) d.convertPicture(rgba.data(), w, 4);
            const int channels = d.soundChannels();
            float sum = 0.0f;
            for (int i = 0; i < 16 && d.decodeSound([&](float** pcm, int frames) {
                     for (int c = 0; c < channels; ++c)
                         for (int k = 0; k < frames; ++k) sum += pcm[c][k];
                 });
                 ++i) {
            }
            (void)sum;
        }
    }
    close(fd);
    return 0;
}
