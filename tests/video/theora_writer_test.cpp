/*
 * Checks TheoraWriter from both sides: what it must refuse, and whether OggTheoraDecoder reads
 * back what it wrote. The round trip goes through writeClip and a temporary file, then compares
 * size, timing, colours and the amount of sound.
 */
#include "support/clip_fixtures.h"
#include "support/temp_dir.h"
#include "tools/datakit/theora_writer.h"
#include "video/ogg_theora_decoder.h"

#include <gtest/gtest.h>

using datakit::TheoraWriter;
using videotest::colourNear;

TEST(TheoraWriter, RefusesFormatsAndInputsItCannotEncode) {
    const struct {
        int w, h, fps;
    } bad[] = {{0, 16, 25}, {16, 0, 25}, {16, 16, 0}, {-5, 16, 25}, {5000, 16, 25}};
    for (const auto& b : bad) {
        TheoraWriter::Format f;
        f.width = b.w;
        f.height = b.h;
        f.fps = b.fps;
        TheoraWriter w(f);
        EXPECT_FALSE(w.ok()) << b.w << "x" << b.h << "@" << b.fps;
        // A writer that refused its format stays unusable: it takes no frame and finishes with no
        // bytes.
        EXPECT_FALSE(w.addFrame(std::vector<std::uint8_t>(64)));
        EXPECT_TRUE(w.finish().empty());
    }
    TheoraWriter::Format f;
    f.width = 16;
    f.height = 16;
    TheoraWriter mute(f);
    ASSERT_TRUE(mute.ok());
    EXPECT_FALSE(mute.addFrame(std::vector<std::uint8_t>(16 * 16 * 3)));  // wrong size
    EXPECT_FALSE(mute.addAudio({0.0f, 0.0f}));                             // no sound stream
    f.audioChannels = 2;
    TheoraWriter stereo(f);
    ASSERT_TRUE(stereo.ok());
    EXPECT_FALSE(stereo.addAudio({0.0f, 0.0f, 0.0f}));  // half a frame
    // One sample for each of the two channels makes a whole frame. It is accepted right after the
    // refused call, so a refusal does not spoil the writer.
    EXPECT_TRUE(stereo.addAudio({0.0f, 0.0f}));
    ASSERT_TRUE(stereo.addFrame(datakit::solidPicture(16, 16, 0, 0, 0)));
    EXPECT_FALSE(stereo.finish().empty());
    EXPECT_TRUE(stereo.finish().empty());  // spent
    EXPECT_FALSE(stereo.addFrame(datakit::solidPicture(16, 16, 0, 0, 0)));
}

TEST(TheoraWriter, OddPictureSizesRoundTrip) {
    // Theora codes in blocks of 16, so 17 x 13 and 33 x 29 both need padding that the decoder must
    // crop away again.
    for (int side : {17, 33}) {
        TheoraWriter::Format f;
        f.width = side;
        f.height = side - 4;
        f.quality = 63;
        f.audioChannels = 1;
        f.audioRate = 22050;
        testsupport::TempDir dir;
        ASSERT_TRUE(videotest::writeClip(dir.file("odd.ogv"), f,
                                         datakit::solidPicture(f.width, f.height, 200, 100, 50), 5));
        OggTheoraDecoder d;
        ASSERT_TRUE(d.open(dir.file("odd.ogv"), true));
        EXPECT_EQ(d.pictureWidth(), f.width);
        EXPECT_EQ(d.pictureHeight(), f.height);
        EXPECT_DOUBLE_EQ(d.frameDuration(), 0.04);
        EXPECT_TRUE(d.hasSound());
        EXPECT_EQ(d.soundChannels(), 1);
        EXPECT_EQ(d.soundRate(), 22050);
        std::vector<unsigned char> rgb(static_cast<std::size_t>(f.width) * f.height * 3);
        long long n = -1;
        int frames = 0;
        while (d.decodeFrame(&n)) {
            // Frame numbers must start at 0 and rise by one without gaps.
            EXPECT_EQ(n, frames++);
            d.convertPicture(rgb.data(), f.width, 3);
            // The first pixel, the end of the first row and the last pixel: 0, 16 and 220 for 17 x
            // 13. A wrong crop or stride would show there first.
            for (int i : {0, f.width - 1, f.width * f.height - 1}) {
                const unsigned char* p = &rgb[i * 3];
                EXPECT_TRUE(colourNear({p[0], p[1], p[2]}, {200, 100, 50}, 16)) << side << " pixel " << i;
            }
        }
        EXPECT_EQ(frames, 5);
        long long sound = 0;
        while (d.decodeSound([&](float**, int k) { sound += k; })) {
        }
        // Five frames at 25 fps last 0.2 s, which is 4410 samples at 22050 Hz. The count is per
        // channel and may differ by up to 1024.
        EXPECT_NEAR(static_cast<double>(sound), 5 * 22050 / 25, 1024);
    }
}
