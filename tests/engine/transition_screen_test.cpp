#include "engine/transition_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/localization_manager.h"
#include "tools/datakit/text_writer.h"

namespace {

// A language table of `count` strings, "text 0", "text 1", ...
class LanguageTable {
public:
    // Takes over the global manager until the destructor puts the earlier one back, so tables must
    // be destroyed in the reverse order of their creation. The tests see to this with scopes.
    explicit LanguageTable(int count) {
        std::vector<std::string> texts;
        for (int i = 0; i < count; ++i) texts.push_back("text " + std::to_string(i));
        const std::vector<std::uint8_t> file = datakit::languageFile(texts);
        manager_.setLanguageData(file.data(), static_cast<std::uint32_t>(file.size()));
        saved_ = g_localizationManager;
        g_localizationManager = &manager_;
    }
    ~LanguageTable() { g_localizationManager = saved_; }

private:
    LocalizationManager manager_;
    LocalizationManager* saved_ = nullptr;
};

}  // namespace

TEST(TransitionScreen, TheLoadingTextIsTheStringAtItsPositionWhenThereIsOne) {
    {
        // 46 strings make position 45 the last valid one.
        LanguageTable table(46);
        TransitionScreen t(nullptr, 500, 45);
        EXPECT_EQ(t.hasText_, 1);
        EXPECT_EQ(t.text_, "text 45");
        EXPECT_EQ(t.state_, kTransitionRunning);
    }
    {
        LanguageTable table(45);  // one string short
        TransitionScreen t(nullptr, 500, 45);
        // The flag follows from the position passed in, not from whether a string was found there.
        EXPECT_EQ(t.hasText_, 1);
        EXPECT_EQ(t.text_, "");
    }
    {
        TransitionScreen t(nullptr, 500, 45);  // no texts loaded at all
        EXPECT_EQ(t.text_, "");
        // With neither a time nor a text the screen is done as soon as it is built, without an
        // update.
        TransitionScreen none(nullptr, 0, -1);
        EXPECT_EQ(none.hasText_, 0);
        EXPECT_EQ(none.state_, kTransitionDone);
    }
}

TEST(TransitionScreen, TheTextPulsesBetweenHalfAndFullAlpha) {
    LanguageTable table(50);
    TransitionScreen t(nullptr, 500, 45);
    EXPECT_FLOAT_EQ(t.alpha_, 0.5f);
    std::vector<float> seen;
    for (int i = 0; i < 45; ++i) {
        t.draw();
        seen.push_back(t.alpha_);
    }
    // Up by 0.025 a drawn frame to 1.0, then down to 0.5, and up again.
    for (int i = 0; i < 19; ++i) EXPECT_NEAR(seen[i], 0.525f + 0.025f * i, 1e-4) << i;
    // Twenty steps of 0.025 lead from 0.5 to 1.0, which the formula reaches at seen[19]. The loop
    // above stops one short of it; by seen[20] the value must be exactly 1.0, whatever rounding
    // the additions left, and it falls from seen[21].
    EXPECT_FLOAT_EQ(seen[20], 1.0f);
    EXPECT_LT(seen[21], 1.0f);
    int bottom = 21;
    while (bottom < 45 && seen[bottom] > 0.5f) ++bottom;
    // Keeps bottom + 1 within the 45 samples read below.
    ASSERT_LT(bottom, 44);
    EXPECT_FLOAT_EQ(seen[bottom], 0.5f);
    EXPECT_GT(seen[bottom + 1], 0.5f);
    for (float a : seen) {
        EXPECT_GE(a, 0.5f);
        EXPECT_LE(a, 1.0f);
    }
}

TEST(TransitionScreen, NoTextNoPulse) {
    LanguageTable table(10);
    // Position 45 lies past the ten strings, so the text is empty and drawing leaves the alpha at
    // its start value.
    TransitionScreen t(nullptr, 500, 45);
    for (int i = 0; i < 5; ++i) t.draw();
    EXPECT_FLOAT_EQ(t.alpha_, 0.5f);
}

TEST(TransitionScreen, FinishesOnlyWhenAsked) {
    TransitionScreen t(nullptr, 500, 45);
    for (int i = 0; i < 10; ++i) t.update();
    EXPECT_FALSE(t.done());
    t.requestFinish();
    // The request stores the time given to the constructor, and the next update completes it.
    EXPECT_EQ(t.finishRequest_, 500);
    t.update();
    EXPECT_TRUE(t.done());
}

namespace {

// Plays like a play-once animation clip: one frame per update, back to the start and stopped after the end.
struct FakeModel {
    explicit FakeModel(int frames) : frameCount_(frames) {}
    void update() {
        // Counted before the early return, so updates of a stopped or paused clip count too.
        ++updates;
        if (!playing_ || paused_) return;
        frame_ += 1.0f;
        // With 10 frames the tenth update would reach 10, which puts the clip back to frame 0 and
        // stops it. A loading model must be held back before that happens.
        if (frame_ >= static_cast<float>(frameCount_)) {
            frame_ = 0.0f;
            playing_ = 0;
        } else if (frame_ < 0.0f) {
            frame_ = static_cast<float>(frameCount_ - 1);
            playing_ = 0;
        }
    }
    float frame_ = 0.0f;
    int frameCount_;
    std::uint8_t playing_ = 1;
    std::uint8_t paused_ = 0;
    int updates = 0;
};

}  // namespace

TEST(LoadingModel, PlaysThroughOnceThenRocksOverItsLastStepUntilAsked) {
    FakeModel m(10);
    std::vector<int> frames;
    for (int i = 0; i < 14; ++i) {
        EXPECT_FALSE(stepLoadingModel(m, false));
        frames.push_back(static_cast<int>(m.frame_));
    }
    // Frame 9 is reached on the 9th update and sent back to 8, never to the start.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(m.playing_, 1);
    // Once asked, the step from frame 8 to 9 is kept instead of being sent back, and the call
    // reports that the model may close.
    EXPECT_TRUE(stepLoadingModel(m, true));  // asked while on its last frame
    EXPECT_EQ(static_cast<int>(m.frame_), 9);
}

TEST(LoadingModel, ModelsOfNoneOrOneFrameCloseWhenAsked) {
    for (int frames : {0, 1}) {
        FakeModel m(frames);
        // With no frame or one, each playing update runs past the end at once. That must not be
        // taken for a finished model before the close is asked for.
        for (int i = 0; i < 20; ++i) EXPECT_FALSE(stepLoadingModel(m, false)) << frames;
        EXPECT_TRUE(stepLoadingModel(m, true)) << frames;
    }
}
