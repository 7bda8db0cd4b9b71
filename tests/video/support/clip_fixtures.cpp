/*
 * Builds the video files the tests play. introFile encodes the sample intro on first use and then
 * hands out the stored path, while writeClip drives a TheoraWriter picture by picture, adding
 * sound in step, and saves the finished bytes. colourNear compares decoded pixels with the
 * expected colours.
 */
#include "clip_fixtures.h"

#include "support/temp_dir.h"
#include "tools/datakit/intro_clip.h"
#include "tools/datakit/zip_writer.h"

#include <cstdlib>
#include <memory>

namespace videotest {

const std::string& introFile() {
    static std::unique_ptr<testsupport::TempDir> dir;
    static std::string path;
    // An empty path means nothing usable is written yet, so a failed write is tried again, in a
    // new directory, on the next call.
    if (path.empty()) {
        dir.reset(new testsupport::TempDir);
        path = dir->file("intro.ogv");
        if (!datakit::writeWholeFile(path, datakit::makeIntroClip())) path.clear();
    }
    return path;
}

bool writeClip(const std::string& path, const datakit::TheoraWriter::Format& format,
               const std::vector<std::uint8_t>& picture, int frames) {
    datakit::TheoraWriter w(format);
    if (!w.ok()) return false;
    long long sound = 0;
    for (int i = 0; i < frames; ++i) {
        if (!w.addFrame(picture)) return false;
        if (format.audioChannels > 0) {
            // The end is computed from the start of the clip, so rounding never adds up: at 22050
            // Hz and 24 fps the first frame gets 918 samples and the second 919.
            const long long upTo = static_cast<long long>(i + 1) * format.audioRate / format.fps;
            if (!w.addAudio(datakit::sineTone(static_cast<int>(upTo - sound), format.audioChannels,
                                              format.audioRate, 440.0, 0.3, sound)))
                return false;
            sound = upTo;
        }
    }
    return datakit::writeWholeFile(path, w.finish());
}

::testing::AssertionResult colourNear(Rgb a, Rgb e, int tolerance) {
    if (std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
        std::abs(a.b - e.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << a.r << ", " << a.g << ", " << a.b
                                         << "), expected (" << e.r << ", " << e.g << ", " << e.b
                                         << ") within " << tolerance;
}

}  // namespace videotest
