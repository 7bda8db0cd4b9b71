#include "engine/transition_screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization_manager.h"
#include "tools/datakit/text_writer.h"

namespace {

// A language table of `count` strings, "text 0", "text 1", ...
class LanguageTable {
public:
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
        LanguageTable table(46);
        TransitionScreen t(500, 45);
        EXPECT_EQ(t.hasText_, 1);
        EXPECT_EQ(t.text_, "text 45");
        EXPECT_EQ(t.state_, kTransitionRunning);
    }
    {
        LanguageTable table(45);  // one string short
        TransitionScreen t(500, 45);
        EXPECT_EQ(t.hasText_, 1);
        EXPECT_EQ(t.text_, "");
    }
    {
        TransitionScreen t(500, 45);  // no texts loaded at all
        EXPECT_EQ(t.text_, "");
        TransitionScreen none(0, -1);
        EXPECT_EQ(none.hasText_, 0);
        EXPECT_EQ(none.state_, kTransitionDone);
    }
}

TEST(TransitionScreen, TheTextPulsesBetweenHalfAndFullAlpha) {
    LanguageTable table(50);
    TransitionScreen t(500, 45);
    EXPECT_FLOAT_EQ(t.alpha_, 0.5f);
    std::vector<float> seen;
    for (int i = 0; i < 45; ++i) {
        t.draw();
        seen.push_back(t.alpha_);
    }
    // Up by 0.025 a drawn frame to 1.0, then down to 0.5, and up again.
    for (int i = 0; i < 19; ++i) EXPECT_NEAR(seen[i], 0.525f + 0.025f * i, 1e-4) << i;
    EXPECT_FLOAT_EQ(seen[20], 1.0f);
    EXPECT_LT(seen[21], 1.0f);
    int bottom = 21;
    while (bottom < 45 && seen[bottom] > 0.5f) ++bottom;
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
    TransitionScreen t(500, 45);
    for (int i = 0; i < 5; ++i) t.draw();
    EXPECT_FLOAT_EQ(t.alpha_, 0.5f);
}

TEST(TransitionScreen, FinishesOnlyWhenAsked) {
    TransitionScreen t(500, 45);
    for (int i = 0; i < 10; ++i) t.update();
    EXPECT_FALSE(t.done());
    t.requestFinish();
    EXPECT_EQ(t.finishRequest_, 500);
    t.update();
    EXPECT_TRUE(t.done());
}
