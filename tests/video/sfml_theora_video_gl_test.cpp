/*
 * Plays real clips through Video, in the window tests comparing pixels read back from an SFML
 * window with known colours. The fixture opens the window, place() centres the picture, and
 * frame() does one step of the playback loop and returns what was drawn. Clip time moves by the dt
 * passed to update(), so the tests choose the time themselves instead of waiting for a clock.
 */
#include "support/clip_fixtures.h"
#include "support/temp_dir.h"
#include "tools/datakit/intro_clip.h"
#include "video/sfml_theora_video.h"
#include "video/theora_video_clip.h"

#include <gtest/gtest.h>

#include <SFML/Graphics.hpp>

#include <memory>

using videotest::colourNear;
using videotest::Rgb;

namespace {

// Phases are half open, so a time on a shared boundary belongs to the later phase; a time in no
// phase gives black.
Rgb introColourAt(double t) {
    for (const datakit::IntroPhase& p : datakit::introPhases())
        if (t >= p.start && t < p.end) return {p.r, p.g, p.b};
    return {0, 0, 0};
}

// A window 1000 x 600: the intro is scaled by 600 / 768 to 800 x 600 and centred.
class VideoWindow : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on an
        // open window.
        ASSERT_FALSE(videotest::introFile().empty());
        window_.reset(new sf::RenderWindow(sf::VideoMode(1000, 600), "video test", sf::Style::Close));
        ASSERT_TRUE(window_->isOpen());
        window_->setVerticalSyncEnabled(false);
    }

    // One frame of the intro loop: step, clear, size, draw, read back, show.
    sf::Image frame(SFMLTheora::Video& video, float dt) {
        // For the 600-pixel height v is 0.78125, and 1024 * v is exactly 800; at other heights the
        // casts drop the fraction of a pixel.
        const float v = window_->getSize().y / 768.0f;
        video.update(dt);
        window_->clear(sf::Color::Black);
        video.resize(static_cast<float>(static_cast<int>(1024 * v)), static_cast<float>(static_cast<int>(768 * v)));
        window_->draw(video);
        // The pixels are read before display(), because the back buffer's content is undefined
        // after the swap.
        sf::Texture shot;
        shot.create(window_->getSize().x, window_->getSize().y);
        shot.update(*window_);
        window_->display();
        return shot.copyToImage();
    }

    void place(SFMLTheora::Video& video) {
        const float v = window_->getSize().y / 768.0f;
        // 1000 / 2 - 512 * 0.78125 is 100, so the picture spans x 100 to 899.
        video.setPosition(static_cast<float>(static_cast<int>(window_->getSize().x / 2) - 512 * v), 0.0f);
    }

    static Rgb at(const sf::Image& img, int x, int y) {
        const sf::Color c = img.getPixel(x, y);
        return {c.r, c.g, c.b};
    }

    std::unique_ptr<sf::RenderWindow> window_;
};

}  // namespace

TEST_F(VideoWindow, PlaysTheIntroAtItsPlaceInTheKnownColours) {
    SFMLTheora::Video video;
    ASSERT_TRUE(video.init());
    ASSERT_TRUE(video.load(videotest::introFile()));
    ASSERT_NE(video.getClip(), nullptr);
    place(video);
    const float dt = 1.0f / 60;
    sf::Image img;
    // Frames are drawn until the clip is within half a step of t, so img holds the frame nearest
    // to it. Both times share one playback, so they must rise.
    for (double t : {0.5, 1.5}) {
        while (video.getClip()->getTimePosition() + dt / 2 < t) img = frame(video, dt);
        EXPECT_TRUE(colourNear(at(img, 500, 300), introColourAt(t))) << "at " << t;
        // This point and the next lie 10 pixels inside opposite corners of the picture; the band
        // checks lie 10 pixels outside its sides.
        EXPECT_TRUE(colourNear(at(img, 110, 10), introColourAt(t))) << "at " << t;
        EXPECT_TRUE(colourNear(at(img, 890, 590), introColourAt(t))) << "at " << t;
        // The bands beside the picture stay black.
        EXPECT_TRUE(colourNear(at(img, 90, 300), {0, 0, 0}, 0)) << "at " << t;
        EXPECT_TRUE(colourNear(at(img, 910, 300), {0, 0, 0}, 0)) << "at " << t;
    }
    int frames = 0;
    // 600 steps are 10 seconds of clip time; the limit keeps a clip that does not end from hanging
    // the test.
    while (!video.getClip()->isDone() && frames < 600) {
        frame(video, dt);
        ++frames;
    }
    EXPECT_TRUE(video.getClip()->isDone());
}

TEST_F(VideoWindow, TheFirstUpdateAlreadyShowsAPicture) {
    SFMLTheora::Video video;
    ASSERT_TRUE(video.init());
    ASSERT_TRUE(video.load(videotest::introFile()));
    place(video);
    const sf::Image img = frame(video, 1.0f / 60);
    ASSERT_NE(video.getTexture(), nullptr);
    // The texture has the clip's own size, not the 800 x 600 that frame() asks for with resize().
    EXPECT_EQ(video.getTexture()->getSize(), sf::Vector2u(datakit::kIntroWidth, datakit::kIntroHeight));
    EXPECT_TRUE(video.getTexture()->isSmooth());
    EXPECT_TRUE(colourNear(at(img, 500, 300), introColourAt(0.0)));
}

TEST_F(VideoWindow, ASecondLoadStartsTheNewClipAtOnce) {
    SFMLTheora::Video video;
    ASSERT_TRUE(video.init());
    ASSERT_TRUE(video.load(videotest::introFile()));
    place(video);
    sf::Image img = frame(video, 1.5f);
    EXPECT_TRUE(colourNear(at(img, 500, 300), introColourAt(1.5)));
    ASSERT_TRUE(video.load(videotest::introFile()));
    EXPECT_FLOAT_EQ(video.getClip()->getTimePosition(), 0.0f);
    img = frame(video, 0.1f);
    EXPECT_FLOAT_EQ(video.getClip()->getTimePosition(), 0.1f);
    EXPECT_TRUE(colourNear(at(img, 500, 300), introColourAt(0.1)));
}

TEST_F(VideoWindow, AMissingClipIsReportedAndDrawsNothing) {
    testsupport::TempDir dir;
    SFMLTheora::Video video;
    EXPECT_FALSE(video.load(videotest::introFile()));  // not initialised
    ASSERT_TRUE(video.init());
    EXPECT_FALSE(video.load(dir.file("intro.ogv")));
    EXPECT_EQ(video.getClip(), nullptr);
    place(video);
    const sf::Image img = frame(video, 0.5f);
    // Tolerance 0: with no clip the window must show exactly the clear colour.
    EXPECT_TRUE(colourNear(at(img, 500, 300), {0, 0, 0}, 0));

    // A failed load also drops the clip that played before.
    ASSERT_TRUE(video.load(videotest::introFile()));
    EXPECT_FALSE(video.load(dir.file("intro.ogv")));
    EXPECT_EQ(video.getClip(), nullptr);
    // init starts over and may be repeated.
    ASSERT_TRUE(video.init());
    ASSERT_TRUE(video.init());
    EXPECT_EQ(video.getClip(), nullptr);
    EXPECT_TRUE(video.load(videotest::introFile()));
}

// A clip shorter than the precache holds all it will ever have at once: it must play.
TEST_F(VideoWindow, ClipsShorterThanThePrecachePlayToTheirEnd) {
    testsupport::TempDir dir;
    datakit::TheoraWriter::Format f;
    f.width = 32;
    f.height = 32;
    for (int frames : {1, 2, 3}) {
        const std::string path = dir.file("short" + std::to_string(frames) + ".ogv");
        ASSERT_TRUE(videotest::writeClip(path, f, datakit::solidPicture(32, 32, 200, 40, 40), frames));
        SFMLTheora::Video video;
        ASSERT_TRUE(video.init());
        ASSERT_TRUE(video.load(path));
        int steps = 0;
        // The limit of 100 steps, 4 seconds of clip time, makes a clip that does not finish fail
        // the check below instead of looping for ever.
        while (!video.getClip()->isDone() && steps < 100) {
            video.update(1.0f / 25);
            ++steps;
        }
        EXPECT_TRUE(video.getClip()->isDone()) << frames << " frames";
        EXPECT_NE(video.getTexture(), nullptr) << frames << " frames";
    }
}
