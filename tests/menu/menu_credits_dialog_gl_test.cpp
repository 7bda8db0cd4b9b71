/*
 * Checks the scrolling credits and the dialog with its two speakers, including what they draw. The
 * tests generate their own font, textures and animation, load a real menu file that uses them, and
 * then step the element or the whole menu. Credits move on updates, while the dialog's animations
 * also need g_nowMs to advance. Some tests set line positions directly and call draw() without an
 * update, so that scrolling does not disturb them.
 */
#include <gtest/gtest.h>

#include "data/clock_and_input.h"
#include "menu/menu_credits_element.h"
#include "menu/menu_dialog_element.h"
#include "menu/support/element_fixture.h"
#include "render/ae_sprite.h"
#include "render/sprite_batch.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/font_writer.h"

namespace {

using menutest::texture;

// A small real font, so that what a line draws can be counted.
menutest::Files fontFiles() {
    menutest::Files f;
    // Only a, b and c get glyphs, so text whose vertices are counted must keep to them. The font
    // file has to exist on the machine that runs the tests.
    const datakit::FontFiles font =
        datakit::rasterizeFont("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, u"abc", 128);
    for (auto& [path, bytes] : datakit::fontEntries("credits_test", font)) f[path] = bytes;
    return f;
}

struct CreditsTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuCreditsElement* build(std::vector<datakit::MenuCreditLine> lines, float speed = 1.0f) {
        datakit::MenuCredits c;
        c.lines = std::move(lines);
        // One font with two spacings: the first number is the space before a line, the second the
        // space after it.
        c.fonts = {{"credits_test", 10, 20}, {"credits_test", 5, 5}};
        c.picture.image = texture(64, 32);
        c.picture.x = 512;
        c.picture.y = 900;
        c.scrollSpeed = speed;
        datakit::MenuFile m;
        m.credits = {c};
        menu = load(m, fontFiles());
        return dynamic_cast<qiv::MenuCreditsElement*>(menu->elements_.at(0));
    }
    // Vertices one draw of the element queues.
    int drawnBy(qiv::MenuCreditsElement* c) {
        // The difference holds only as long as nothing empties the batch between the two readings.
        const int before = g_spriteBatch->vertexCount();
        c->draw();
        return g_spriteBatch->vertexCount() - before;
    }
};

// The first line sits at 768 + 10; 20 after it and 10 before the next give 40, and 20 more give
// 60. Font 7 does not exist, so the third line stays at 60 and the fourth comes to 60 + 5.
// Positions are worked out before the scroll moves on, which is why they start from 768 although
// scrollPosition_ already reads 767.
TEST_F(CreditsTest, LinesSitByTheirFontsSpacingAndScrollWithThePicture) {
    qiv::MenuCreditsElement* c = build({{"a", 0}, {"b", 0}, {"c", 7}, {"d", 1}});
    c->update();
    EXPECT_FLOAT_EQ(c->linePositions_[0], 768.0f + 10.0f);
    EXPECT_FLOAT_EQ(c->linePositions_[1], 768.0f + 40.0f);
    EXPECT_FLOAT_EQ(c->linePositions_[2], 768.0f + 60.0f) << "a line without its font takes no space";
    EXPECT_FLOAT_EQ(c->linePositions_[3], 768.0f + 65.0f);
    EXPECT_FLOAT_EQ(c->scrollPosition_, 767.0f);
    frame(*menu);
}

TEST_F(CreditsTest, LinesAtTheLimitsAreNotDrawnAndTheClosingLinePulses) {
    qiv::MenuCreditsElement* c = build({{"a", 0}, {"b", 9}}, 0.0f);
    c->lineTexts_[0] = c->lineTexts_[1] = u"abc";
    c->linePositions_[1] = 300.0f;  // its font index names no font: never drawn
    c->linePositions_[0] = 300.0f;
    // Each quad takes four vertices, so the picture and "abc" make 16.
    EXPECT_EQ(drawnBy(c), 4 + 3 * 4) << "the picture and three glyphs";
    // The limits lie 76 beyond the range 0 to 768, and a line exactly on one of them is already
    // left out.
    for (float p : {-76.0f, 844.0f}) {
        c->linePositions_[0] = p;
        EXPECT_EQ(drawnBy(c), 4) << p << ": only the picture";
    }
    // Moves both lines and the scroll position above the top, the state in which the closing line
    // appears.
    c->linePositions_[0] = c->linePositions_[1] = -500.0f;
    c->scrollPosition_ = -10.0f;
    g_gameTime = 0;
    c->draw();
    EXPECT_EQ(c->endText_, "The End");
    EXPECT_NEAR(g_batchColor.a, 128, 1) << "alpha 0.5 at time 0";
}

TEST_F(CreditsTest, NoClosingLineWithoutAFont) {
    datakit::MenuCredits cr;
    cr.lines = {{"a", 0}};
    cr.scrollSpeed = 100.0f;
    datakit::MenuFile m;
    m.credits = {cr};
    menu = load(m);
    auto* c = dynamic_cast<qiv::MenuCreditsElement*>(menu->elements_.at(0));
    // Twenty ticks at speed 100 scroll by 2000, far enough for the closing line if there were a
    // font for it.
    ticks(*menu, 20);
    frame(*menu);
    EXPECT_TRUE(c->endText_.empty());
}

// Clips 0 to 18; the steps into and out of a pose (p + 1, p + 2 for poses 13, 0, 7, 16) play once.
std::vector<std::uint8_t> dialogAnimation() {
    datakit::AnimFileSpec f;
    f.images = {{texture(40, 40), 0}};
    for (int i = 0; i < 19; ++i) {
        datakit::AnimClipSpec c;
        c.playOnce = i == 14 || i == 15 || i == 1 || i == 2;
        c.fps = 30;
        c.layers = {datakit::stillLayer(0, 40, 40, 0, 0, 2)};
        f.clips.push_back(c);
    }
    return datakit::encodeAnimation(f);
}

struct DialogTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuDialogElement* build(int pose) {
        datakit::MenuDialog d;
        d.lines = {{"first", "second", pose}};
        d.font = "none";
        d.speakerAnimation = "game/data/compress/xml_bin/dialog.bin";
        datakit::MenuFile m;
        m.dialogs = {d};
        menu = load(m, {{"game/data/compress/xml_bin/dialog.bin", dialogAnimation()}});
        return dynamic_cast<qiv::MenuDialogElement*>(menu->elements_.at(0));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // 40 ms a frame is a little more than one animation frame at 30 fps, so the clips
            // advance with each call.
            g_nowMs += 40;
            frame(*menu);
        }
    }
};

// The step-in for pose 13 is clip 14, played once; when it ends, clip 13 takes over and loops.
// Until then the dialog is not idle, which makes the menu refuse actions. Alpha starts at 0.4 and
// gains 0.05 a frame from the second frame on, so it needs 12 steps to reach 1 and must stay there
// for the rest of the 22 frames.
TEST_F(DialogTest, Pose13StepsTheFirstSpeakerInThenHoldsIt) {
    qiv::MenuDialogElement* d = build(13);
    frames(1);
    EXPECT_EQ(d->speaker1_->clip_, 14);
    EXPECT_FALSE(d->speaker1_->forceLoop_);
    EXPECT_FALSE(d->isIdle());
    EXPECT_FALSE(menu->beginAction()) << "actions wait for the step-in";
    EXPECT_FLOAT_EQ(d->alpha1_, 0.4f);
    EXPECT_FLOAT_EQ(d->alpha2_, 0.4f);
    frames(1);
    EXPECT_FLOAT_EQ(d->alpha1_, 0.45f);
    frames(10);
    EXPECT_EQ(d->speaker1_->clip_, 13);
    EXPECT_TRUE(d->speaker1_->forceLoop_);
    EXPECT_TRUE(d->isIdle());
    frames(10);
    EXPECT_FLOAT_EQ(d->alpha1_, 1.0f);
    EXPECT_FLOAT_EQ(d->alpha2_, 0.4f);
    EXPECT_EQ(d->speaker2_->clip_, 0) << "speaker 2 never moved";
}

// Pose 5 belongs to neither speaker: no clip starts, both poses stay -1 and both alphas stay at
// 0.4. The dialog remains idle, so such a line does not hold up the menu's actions.
TEST_F(DialogTest, AnotherPoseMovesNeitherSpeaker) {
    qiv::MenuDialogElement* d = build(5);
    frames(5);
    EXPECT_FALSE(d->speaker1_->playing_);
    EXPECT_FALSE(d->speaker2_->playing_);
    EXPECT_EQ(d->pose1_, -1);
    EXPECT_EQ(d->pose2_, -1);
    EXPECT_FLOAT_EQ(d->alpha1_, 0.4f);
    EXPECT_FLOAT_EQ(d->alpha2_, 0.4f);
    EXPECT_TRUE(d->isIdle());
}

}  // namespace
