/*
 * Plays generated clips through TheoraVideoManager and checks pictures, timing, sound, restart,
 * and the handling of bad files. Player advances the manager's clock and takes at most one frame
 * per step, keeping its number and centre colour for the test to compare with the intro's phases.
 * RecordingFactory supplies the audio sinks and keeps them, so a test can read what the clip
 * delivered. It has to be set on the manager before the clip is created.
 */
#include "support/clip_fixtures.h"
#include "support/temp_dir.h"
#include "tools/datakit/intro_clip.h"
#include "tools/datakit/zip_writer.h"
#include "video/theora_audio_interface.h"
#include "video/theora_audio_interface_factory.h"
#include "video/theora_video_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

using videotest::colourNear;
using videotest::Rgb;

namespace {

// Stores what the clip delivers, so tests can count and inspect it. The incoming data has one
// array per channel and is interleaved here: with two channels, frame i ends up at samples[2 * i]
// and samples[2 * i + 1].
class RecordingAudio : public TheoraAudioInterface {
public:
    using TheoraAudioInterface::TheoraAudioInterface;
    void insertData(float** data, int n) override {
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < getNumChannels(); ++c) samples.push_back(data[c][i]);
        frames += n;
    }
    std::vector<float> samples;
    long long frames = 0;
};

// The factory owns the instances through made and gives the clip a bare pointer, so it must
// outlive the clips that use them.
class RecordingFactory : public TheoraAudioInterfaceFactory {
public:
    TheoraAudioInterface* createInstance(TheoraVideoClip* owner, int channels, int rate) override {
        made.emplace_back(new RecordingAudio(owner, channels, rate));
        return made.back().get();
    }
    std::vector<std::unique_ptr<RecordingAudio>> made;
};

// The stride counts pixels, not bytes, and may exceed the width. With a stride of 128, pixel (0,
// 39) starts at byte 39 * 128 * 4 = 19968.
Rgb pixelAt(const TheoraVideoFrame& f, int x, int y) {
    const unsigned char* p = f.getBuffer() + (static_cast<std::size_t>(y) * f.getStride() + x) * 4;
    return {p[0], p[1], p[2]};
}

// Phases include their start and exclude their end, so a time on a border belongs to the later
// phase. Times outside all phases give black.
Rgb introColourAt(double t) {
    for (const datakit::IntroPhase& p : datakit::introPhases())
        if (t >= p.start && t < p.end) return {p.r, p.g, p.b};
    return {0, 0, 0};
}

// Steps the clip the way the intro player does and remembers the last frame shown.
struct Player {
    TheoraVideoManager& manager;
    TheoraVideoClip* clip;
    // Starts below zero so that frame 0 passes the check for growing numbers.
    long long lastFrame = -1;
    int shown = 0;
    Rgb centre{0, 0, 0};

    // Moves the clock, then takes the frame now due, if there is one. Frames must come in rising
    // order and not before their time. The pixel is read before popFrame, which gives the frame
    // back to the clip.
    void step(float dt) {
        manager.update(dt);
        if (TheoraVideoFrame* f = clip->getNextFrame()) {
            EXPECT_GT(f->getFrameNumber(), lastFrame);
            EXPECT_LE(f->getTimeToDisplay(), clip->getTimePosition() + 1e-6);
            lastFrame = f->getFrameNumber();
            centre = pixelAt(*f, f->getWidth() / 2, f->getHeight() / 2);
            ++shown;
            clip->popFrame();
        }
    }
    // The half step absorbs float error in the summed clock, so playback stops at the step nearest
    // to t. With t = 0.5 and dt = 0.02, it still steps at 0.48 and stops at 0.50. The clip's clock
    // has to advance, or the loop does not end.
    void playUntil(double t, float dt) {
        while (clip->getTimePosition() + dt / 2 < t) step(dt);
    }
};

}  // namespace

TEST(TheoraVideoClip, IntroShowsItsColourPhasesAtKnownTimes) {
    ASSERT_FALSE(videotest::introFile().empty());
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile(), TH_RGBA, 0, false);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->getWidth(), datakit::kIntroWidth);
    EXPECT_EQ(clip->getHeight(), datakit::kIntroHeight);
    EXPECT_EQ(clip->getStride(), datakit::kIntroWidth);
    EXPECT_FLOAT_EQ(clip->getFPS(), 25.0f);
    // The look-ahead is full before the first step.
    EXPECT_EQ(clip->getNumReadyFrames(), clip->getNumPrecachedFrames());
    // Looking at the next frame does not remove it; it stays queued until popFrame.
    EXPECT_EQ(clip->getNextFrame()->getFrameNumber(), 0);

    Player p{manager, clip};
    for (double t : {0.5, 1.5, 2.5}) {
        p.playUntil(t, 0.02f);
        // Each time falls in the middle of a frame's 0.04 s, so a small clock error cannot change
        // the result: 0.5 * 25 = 12.5 gives frame 12, which is due from 0.48 to 0.52.
        EXPECT_EQ(p.lastFrame, static_cast<long long>(t * 25)) << t;
        EXPECT_TRUE(colourNear(p.centre, introColourAt(t))) << "at " << t;
    }
}

TEST(TheoraVideoClip, OneLargeStepLandsOnTheFrameThatIsDue) {
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile());
    ASSERT_NE(clip, nullptr);
    Player p{manager, clip};
    // Frame 37 covers 1.48 to 1.52, so the frames before it must be dropped rather than shown
    // late. The next step reaches 1.54, inside frame 38, and the last one runs far beyond the 3 s
    // end.
    p.step(1.5f);
    EXPECT_EQ(p.lastFrame, 37);
    EXPECT_TRUE(colourNear(p.centre, introColourAt(1.5)));
    p.step(0.04f);
    EXPECT_EQ(p.lastFrame, 38);
    p.step(10.0f);
    EXPECT_TRUE(clip->isDone());
}

TEST(TheoraVideoClip, ShowsEveryFrameOnceAndIsDoneAfterTheLast) {
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile());
    ASSERT_NE(clip, nullptr);
    Player p{manager, clip};
    // Steps of 0.01 s are shorter than a frame's 0.04 s, so none is skipped and all 3 * 25 = 75
    // get shown. Frame 74 is due from 2.96 and holds until 3.0, hence the clip is not done at 2.99
    // but is at 3.01.
    p.playUntil(2.99, 0.01f);
    EXPECT_FALSE(clip->isDone());
    p.step(0.02f);
    EXPECT_TRUE(clip->isDone());
    EXPECT_EQ(p.shown, 75);
    EXPECT_EQ(p.lastFrame, 74);
    // Done stays done; nothing more comes.
    p.step(1.0f);
    EXPECT_TRUE(clip->isDone());
    EXPECT_EQ(p.shown, 75);
}

TEST(TheoraVideoClip, AutoRestartStartsOverAtTheEnd) {
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile());
    ASSERT_NE(clip, nullptr);
    clip->setAutoRestart(true);
    Player p{manager, clip};
    p.playUntil(3.0, 0.05f);
    EXPECT_EQ(p.lastFrame, 74);
    // Updates the manager directly, because Player would pop the frame and expects numbers to
    // grow, while here the count returns to 0.
    manager.update(0.05f);
    EXPECT_FALSE(clip->isDone());
    EXPECT_LT(clip->getTimePosition(), 0.5f);
    ASSERT_NE(clip->getNextFrame(), nullptr);
    EXPECT_EQ(clip->getNextFrame()->getFrameNumber(), 0);
}

TEST(TheoraVideoClip, CropsThePictureFromTheCodedFrame) {
    // 100 x 40 is coded as 112 x 48 with the picture at (6, 4).
    const int w = 100, h = 40;
    std::vector<std::uint8_t> px(w * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = &px[(y * w + x) * 4];
            // Green fills the top 12 rows; below them the left half is red and the right half
            // blue, so a shift in either direction shows up.
            const Rgb c = y < 12 ? Rgb{40, 200, 60} : x < 50 ? Rgb{220, 40, 40} : Rgb{40, 40, 220};
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    datakit::TheoraWriter::Format f;
    f.width = w;
    f.height = h;
    f.quality = 63;
    {
        // Confirms that the picture really sits off the coded frame's corner; without an offset
        // the test would prove nothing. A decoder ignoring it would return picture pixel (47, 11),
        // green, for the blue probe at (53, 15).
        datakit::TheoraWriter probe(f);
        ASSERT_EQ(probe.pictureX(), 6);
        ASSERT_EQ(probe.pictureY(), 4);
    }
    testsupport::TempDir dir;
    ASSERT_TRUE(videotest::writeClip(dir.file("crop.ogv"), f, px, 3));

    const Rgb green{40, 200, 60}, red{220, 40, 40}, blue{40, 40, 220};
    // The probes cover the picture's corners and points near the colour borders, but not right at
    // them, where lossy coding mixes neighbouring colours.
    const struct {
        int x, y;
        Rgb c;
    } probes[] = {{0, 0, green},  {99, 0, green},  {50, 9, green}, {0, 39, red},
                  {47, 15, red},  {47, 39, red},   {53, 15, blue}, {99, 39, blue}};
    for (bool pow2 : {false, true}) {
        TheoraVideoManager manager(1);
        TheoraVideoClip* clip = manager.createVideoClip(dir.file("crop.ogv"), TH_RGBA, 0, pow2);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->getWidth(), w);
        EXPECT_EQ(clip->getHeight(), h);
        // With pow2 set, rows are padded to the next power of two, 128 pixels for a width of 100,
        // while the reported width stays 100.
        EXPECT_EQ(clip->getStride(), pow2 ? 128 : 100);
        TheoraVideoFrame* frame = clip->getNextFrame();
        ASSERT_NE(frame, nullptr);
        for (const auto& pr : probes)
            EXPECT_TRUE(colourNear(pixelAt(*frame, pr.x, pr.y), pr.c, 16))
                << "pixel " << pr.x << ", " << pr.y << (pow2 ? " (padded rows)" : "");
        EXPECT_EQ(frame->getBuffer()[3], 255);
    }
}

TEST(TheoraVideoClip, DeliversSoundAheadOfThePicture) {
    RecordingFactory factory;
    TheoraVideoManager manager(1);
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile());
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(factory.made.size(), 1u);
    RecordingAudio& audio = *factory.made[0];
    EXPECT_EQ(clip->getAudioInterface(), &audio);
    EXPECT_EQ(audio.getOwner(), clip);
    EXPECT_EQ(audio.getNumChannels(), 2);
    EXPECT_EQ(audio.getFrequency(), 44100);

    // Before the first step a head start is there, and not the whole clip.
    EXPECT_GE(audio.frames, 44100 * 0.2);
    EXPECT_LE(audio.frames, 44100 * 1.0);
    Player p{manager, clip};
    for (double t : {0.5, 1.0, 2.0}) {
        p.playUntil(t, 0.02f);
        // The sound must lead the clock by 0.2 to 1.0 s. At t = 0.5 that means between 30870 and
        // 66150 sample frames.
        EXPECT_GE(audio.frames, 44100 * (t + 0.2)) << t;
        EXPECT_LE(audio.frames, 44100 * (t + 1.0)) << t;
    }
    p.playUntil(3.0, 0.02f);
    EXPECT_NEAR(static_cast<double>(audio.frames), 3 * 44100, 2048);

    // A 440 Hz tone on both channels: about 880 sign changes a second.
    int crossings = 0;
    for (std::size_t i = 44100; i < 2 * 44100; ++i) {
        // Compares neighbouring samples of the first channel, two floats apart because of the
        // interleaving. The range is the second second of sound, so a previous sample exists for
        // the first i.
        if ((audio.samples[2 * i] >= 0) != (audio.samples[2 * i - 2] >= 0)) ++crossings;
        ASSERT_NEAR(audio.samples[2 * i], audio.samples[2 * i + 1], 0.05f);
    }
    EXPECT_NEAR(crossings, 880, 4);
}

TEST(TheoraVideoClip, PlaysWithoutSoundWhenNobodyTakesIt) {
    TheoraVideoManager manager(1);
    TheoraVideoClip* clip = manager.createVideoClip(videotest::introFile());
    ASSERT_NE(clip, nullptr);
    // No factory has been set, so the clip plays its pictures and has no audio interface.
    EXPECT_EQ(clip->getAudioInterface(), nullptr);

    // A clip without a sound stream does not ask the factory.
    RecordingFactory factory;
    manager.setAudioInterfaceFactory(&factory);
    datakit::TheoraWriter::Format f;
    f.width = 32;
    f.height = 32;
    testsupport::TempDir dir;
    ASSERT_TRUE(videotest::writeClip(dir.file("mute.ogv"), f, datakit::solidPicture(32, 32, 1, 2, 3), 2));
    TheoraVideoClip* mute = manager.createVideoClip(dir.file("mute.ogv"));
    ASSERT_NE(mute, nullptr);
    EXPECT_TRUE(factory.made.empty());
    EXPECT_EQ(mute->getAudioInterface(), nullptr);
    // The factory and the directory are declared after the manager and so are destroyed before it.
    // The clip made from them has to go while both still exist.
    manager.destroyVideoClip(mute);
}

TEST(TheoraVideoClip, RefusesWhatItCannotPlay) {
    testsupport::TempDir dir;
    std::ifstream in(videotest::introFile(), std::ios::binary);
    const std::vector<std::uint8_t> intro((std::istreambuf_iterator<char>(in)), {});
    // Also catches an intro that could not be written or read, and makes sure the 100 bytes copied
    // below exist.
    ASSERT_GT(intro.size(), 4000u);
    std::vector<std::uint8_t> noise(5000);
    // A fixed formula instead of random numbers gives the same bytes in each run.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 >> 3);
    ASSERT_TRUE(datakit::writeWholeFile(dir.file("noise.ogv"), noise));
    ASSERT_TRUE(datakit::writeWholeFile(dir.file("empty.ogv"), {}));
    // A hundred bytes cannot hold all the Theora headers, so the stream begins properly but can
    // never be set up.
    ASSERT_TRUE(datakit::writeWholeFile(dir.file("headless.ogv"),
                                        std::vector<std::uint8_t>(intro.begin(), intro.begin() + 100)));

    TheoraVideoManager manager(1);
    for (const char* name : {"missing.ogv", "noise.ogv", "empty.ogv", "headless.ogv"})
        EXPECT_EQ(manager.createVideoClip(dir.file(name)), nullptr) << name;
    // The file itself is good here; the output mode alone must cause the refusal.
    EXPECT_EQ(manager.createVideoClip(videotest::introFile(), static_cast<TheoraOutputMode>(7)), nullptr);
}

TEST(TheoraVideoClip, ACutShortFilePlaysWhatItHoldsAndEnds) {
    std::ifstream in(videotest::introFile(), std::ios::binary);
    std::vector<std::uint8_t> intro((std::istreambuf_iterator<char>(in)), {});
    intro.resize(intro.size() / 2);
    testsupport::TempDir dir;
    ASSERT_TRUE(datakit::writeWholeFile(dir.file("half.ogv"), intro));

    RecordingFactory factory;
    TheoraVideoManager manager(1);
    manager.setAudioInterfaceFactory(&factory);
    TheoraVideoClip* clip = manager.createVideoClip(dir.file("half.ogv"));
    ASSERT_NE(clip, nullptr);
    Player p{manager, clip};
    // The limit allows 8 s of playing time for a clip of at most 3 s, so a clip that never ends
    // fails the check below instead of hanging the test.
    for (int i = 0; i < 400 && !clip->isDone(); ++i) p.step(0.02f);
    EXPECT_TRUE(clip->isDone());
    EXPECT_GT(p.shown, 5);
    EXPECT_LT(p.lastFrame, 74);
}

TEST(TheoraVideoClip, DamagedFilesNeitherCrashNorHang) {
    std::ifstream in(videotest::introFile(), std::ios::binary);
    const std::vector<std::uint8_t> intro((std::istreambuf_iterator<char>(in)), {});
    testsupport::TempDir dir;
    RecordingFactory factory;
    TheoraVideoManager manager(1);
    manager.setAudioInterfaceFactory(&factory);
    // Each pass damages other places with another value. The XOR value runs from 0x5b to 0x66 and
    // is never zero, so each byte hit really changes.
    for (std::size_t step = 1; step <= 12; ++step) {
        std::vector<std::uint8_t> bytes = intro;
        // Scattered damage, and a stretch of the middle cut out.
        for (std::size_t at = step * 131; at < bytes.size(); at += bytes.size() / (step + 2))
            bytes[at] ^= static_cast<std::uint8_t>(0x5a + step);
        // Passes 3, 6, 9 and 12 also lose the bytes from one third to one half of the file.
        if (step % 3 == 0)
            bytes.erase(bytes.begin() + bytes.size() / 3, bytes.begin() + bytes.size() / 2);
        ASSERT_TRUE(datakit::writeWholeFile(dir.file("bad.ogv"), bytes));
        TheoraVideoClip* clip = manager.createVideoClip(dir.file("bad.ogv"));
        // Refusing the file is a valid outcome, since the damage may hit the headers.
        if (!clip) continue;
        int steps = 0;
        // Player is not used, because its checks on frame numbers and times need not hold for
        // damaged data. The limit of 1000 steps is 20 s, far beyond the intro's 3 s.
        for (; steps < 1000 && !clip->isDone(); ++steps) {
            manager.update(0.02f);
            if (clip->getNextFrame()) clip->popFrame();
        }
        EXPECT_TRUE(clip->isDone()) << "damage pattern " << step;
        // Gives up the clip before the next pass writes the same file name again.
        manager.destroyVideoClip(clip);
    }
}
