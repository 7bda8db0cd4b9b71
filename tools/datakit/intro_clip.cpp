/*
 * Encodes the phases in order as solid pictures, each followed by the stretch of sine tone that
 * lasts as long. An encoder failure at a step drops the whole clip and returns an empty vector.
 */
#include "tools/datakit/intro_clip.h"

#include "tools/datakit/theora_writer.h"

namespace datakit {

const std::vector<IntroPhase>& introPhases() {
    static const std::vector<IntroPhase> phases = {
        {0.0, 1.0, 30, 60, 200},
        {1.0, 2.0, 230, 140, 30},
        {2.0, 3.0, 40, 180, 80},
    };
    return phases;
}

std::vector<std::uint8_t> makeIntroClip() {
    TheoraWriter::Format f;
    f.width = kIntroWidth;
    f.height = kIntroHeight;
    f.fps = kIntroFps;
    f.audioChannels = kIntroChannels;
    f.audioRate = kIntroRate;
    TheoraWriter w(f);
    if (!w.ok()) return {};
    long long soundFrames = 0;
    for (const IntroPhase& p : introPhases()) {
        const std::vector<std::uint8_t> picture = solidPicture(f.width, f.height, p.r, p.g, p.b);
        // Rounds seconds to the nearest frame; the end is exclusive, so 1.0 to 2.0 at 25 fps
        // covers frames 25 to 49.
        const int first = static_cast<int>(p.start * f.fps + 0.5);
        const int last = static_cast<int>(p.end * f.fps + 0.5);
        for (int i = first; i < last; ++i) {
            if (!w.addFrame(picture)) return {};
            // Sound in step with the pictures, one frame's worth at a time.
            const long long upTo = static_cast<long long>(i + 1) * f.audioRate / f.fps;
            // Taking the difference from a running total avoids drift when the rate does not
            // divide evenly; 44100 / 25 gives 1764 samples per channel.
            const int n = static_cast<int>(upTo - soundFrames);
            if (!w.addAudio(sineTone(n, f.audioChannels, f.audioRate, kIntroToneHz, 0.3, soundFrames)))
                return {};
            soundFrames = upTo;
        }
    }
    return w.finish();
}

}  // namespace datakit
