/*
 * Drives the HUD panels without a window: box glyphs on an invented atlas land as quads in a
 * sprite batch, and the tests read position, colour and height back from its vertices. The fixture
 * puts its own batch and fixed time values into the globals the panels use, and clears the batch
 * pointer, colour and keys afterwards. Time moves in ticks of 4 ms through update(), or by writing
 * a panel's own counter or the game time. Input arrives through the key array or through simulated
 * touches. Draws pile up in the batch until it is flushed, so each check has to empty it before
 * the next draw.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "engine/context.h"
#include "engine/context_manager.h"
#include "engine/touch_registry.h"
#include "gameplay/hud_intermission.h"
#include "gameplay/hud_pause.h"
#include "gameplay/hud_score.h"
#include "gameplay/hud_unlocked.h"
#include "render/sprite_batch.h"
#include "tools/datakit/font_writer.h"
#include "tools/datakit/text_writer.h"

namespace {

// A box font of every unit the panels print, on a fake atlas, so that draws land in the batch.
struct BoxFont : RasterFont {
    explicit BoxFont(TextureEntry* atlas) {
        // A glyph is 20 units high at scale 1, which the height checks below rely on: 15 means a
        // scale of 0.75. The 512 given here and to loadMetrics equals the atlas width set in
        // SetUp.
        const datakit::FontFiles f =
            datakit::makeBoxFont(u"0123456789.%_ClickToContinueABCDEFGHIJKLMNOPQRSTUVWXYZ", 8, 20, 6, 8, 1, 512);
        loadMetrics(f.alphabet.data(), static_cast<std::uint32_t>(f.alphabet.size()), f.font.data(),
                    static_cast<std::uint32_t>(f.font.size()), 512);
        texture_ = TextureHandle(atlas);
        setAlignment(kAlignCenter);
    }
};

// One printed line as the batch holds it: the glyph quads that share a centre height.
struct Line {
    float y = 0;
    int glyphs = 0;
    // Taken from the glyph added last, so a check on it assumes that the whole line has one
    // colour.
    PackedColor color;
    float height = 0;
};

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        atlas_.imageWidth_ = atlas_.textureWidth_ = 512;
        atlas_.imageHeight_ = atlas_.textureHeight_ = 64;
        atlas_.glTexture_ = 7;
        atlas_.state_ = 0;
        g_spriteBatch = batch_.get();
        g_gameTime = 0;
        // The duration tests count in these ticks: 250 updates make 1000 ms and 125 make 500 ms.
        g_tickLength = 4;
        std::fill(std::begin(g_keyPressed), std::end(g_keyPressed), 0);
    }
    void TearDown() override {
        g_spriteBatch = nullptr;
        // The batch colour is global, so a colour left by one test would otherwise tint the draws
        // of the next.
        setBatchColor(1, 1, 1, 1);
        std::fill(std::begin(g_keyPressed), std::end(g_keyPressed), 0);
    }
    template <class Panel>
    void useBoxFont(Panel& p) {
        // The font keeps a handle to the fixture's atlas, which outlives the panels because they
        // are locals of the test body.
        p.font_ = std::make_unique<BoxFont>(&atlas_);
    }
    // The lines queued since the last call, top to bottom.
    std::vector<Line> takeLines() {
        // The map sorts by y, which gives the top to bottom order. Two lines whose centres round
        // to the same unit would merge into one entry.
        std::map<float, Line> byY;
        for (int q = 0; q < batch_->vertexCount() / 4; ++q) {
            // Vertices 0 and 2 are opposite corners of a quad, so the mean of their y is the
            // centre and the difference is the height.
            const BatchVertex& a = batch_->vertex(4 * q);
            const BatchVertex& c = batch_->vertex(4 * q + 2);
            const float y = std::round((a.y + c.y) * 0.5f);
            Line& l = byY[y];
            l.y = y;
            l.color = a.color;
            l.height = std::fabs(a.y - c.y);
            ++l.glyphs;
        }
        // Emptying the batch here keeps these quads out of the next call's result.
        batch_->flush();
        std::vector<Line> out;
        for (auto& [y, l] : byY) out.push_back(l);
        return out;
    }

    TextureEntry atlas_;
    std::unique_ptr<SpriteBatch> batch_ = std::make_unique<SpriteBatch>();
};

TEST_F(HudTest, PanelsTakeTouchesOnlyWhereNothingElseDoesAndStartDisabled) {
    qiv::hudIntermission i;
    hudScore s(Vector3(392, 464, 0), u"A");
    hudUnlocked u(Vector3(512, 384, 0));
    qiv::hudPause p(nullptr);
    // The casts give the list one element type, without which the loop could not deduce it from
    // four different classes.
    for (qiv::hudElement* e : {static_cast<qiv::hudElement*>(&i), static_cast<qiv::hudElement*>(&s),
                               static_cast<qiv::hudElement*>(&u), static_cast<qiv::hudElement*>(&p)}) {
        ASSERT_NE(e->touchRecord(), nullptr);
        EXPECT_EQ(e->touchRecord()->priority, 0);
        EXPECT_FALSE(e->touchEnabled());
    }
    EXPECT_EQ(i.touchRecord()->width, 1024);
    EXPECT_EQ(i.touchRecord()->height, 768);
    EXPECT_EQ(s.touchRecord()->width, 512);
    EXPECT_EQ(u.touchRecord()->width, 480);
}

TEST_F(HudTest, SpaceOrAClickAnywhereAnswersTheIntermission) {
    // Pass 0 uses the space key; passes 1 and 2 touch near opposite corners of the 1024 by 768
    // area, at (3, 5) and (1000, 760).
    for (int how = 0; how < 3; ++how) {
        qiv::hudIntermission i;
        i.dismissed_ = 0;
        i.armed_ = 1;
        // Needed because panels start with touch disabled, and the presses below would not reach
        // this one.
        i.setTouchEnabled(1);
        if (how == 0) {
            g_keyPressed[kKeySpace] = 1;
            i.update();
            g_keyPressed[kKeySpace] = 0;
        } else {
            const float x = how == 1 ? 3.0f : 1000.0f, y = how == 1 ? 5.0f : 760.0f;
            touchPress(x, y);
            touchRelease(x, y);
        }
        EXPECT_EQ(i.dismissed_, 1) << how;
        EXPECT_EQ(i.armed_, 1) << how;  // the level flow clears it when it takes note
        EXPECT_FALSE(i.touchEnabled()) << how;
    }
    qiv::hudIntermission idle;
    idle.dismissed_ = 0;
    idle.update();  // no key
    EXPECT_EQ(idle.dismissed_, 0);
}

TEST_F(HudTest, TheIntermissionPromptPulsesOnlyWhileShownAndArmed) {
    qiv::hudIntermission i;
    useBoxFont(i);
    i.draw();  // answered
    EXPECT_TRUE(takeLines().empty());
    i.dismissed_ = 0;
    i.armed_ = 0;
    i.draw();
    EXPECT_TRUE(takeLines().empty());
    i.armed_ = 1;
    g_gameTime = 0;
    i.draw();
    std::vector<Line> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].glyphs, 15);  // "Click To Continue" without its spaces
    // With the sine at 0 the alpha is the middle of the pulse: 0.7 * 255 = 178.5, cut to 178.
    EXPECT_EQ(lines[0].color.a, static_cast<int>(0.7f * 255));
    g_gameTime = 471;  // sin near -1: the low end of the pulse
    i.draw();
    lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    // The pulse swings by a third around 0.7, so the low end is about 0.367 * 255 = 93.5.
    EXPECT_NEAR(lines[0].color.a, (0.7 - 1.0 / 3) * 255, 2);
    // The prompt's fade must not stay in the global batch colour, or whatever is drawn next would
    // fade with it.
    EXPECT_EQ(g_batchColor.a, 255);
}

// Stands in for the play screen and records what the pause button asks of it. The draw kind marks
// it as a play screen.
struct Probe : qiv::Context {
    Probe() : Context(0) { drawKind_ = qiv::kDrawPlayScreen; }
    void pause() override { ++pauses; }
    void resume() override { ++resumes; }
    void setPendingMenu(const char* name, bool arming) override {
        pending = name;
        requireArming = arming;
    }
    int pauses = 0, resumes = 0;
    std::string pending;
    // Starts as true so that the false passed by the button shows up as a change.
    bool requireArming = true;
};

TEST_F(HudTest, ThePauseButtonPausesThePlayScreenAndDrawsOnlyWhileEnabled) {
    auto* cm = new ContextManager;
    g_contextManager = cm;
    Probe screen;
    // The manager gets the address of a stack object, which is why the test clears the pointer
    // again before deleting the manager.
    cm->current_ = &screen;
    TextureEntry hud = atlas_;
    Sprite* sprite = new Sprite(TextureHandle(&hud));
    sprite->srcLeft_ = 10;
    sprite->srcRight_ = 74;
    sprite->srcTop_ = 696;
    sprite->srcBottom_ = 746;
    sprite->batched_ = 1;
    {
        qiv::hudPause p(sprite);
        // The first four numbers are the touch area, x 11 to 63 and y 370 to 422; the last two are
        // the home position, where the sprite goes.
        p.place(11, 370, 52, 52, 26, 386);
        EXPECT_EQ(p.touchRecord()->x, 11);
        EXPECT_EQ(p.touchRecord()->y, 370);
        EXPECT_EQ(p.homePosition_[1], 386);
        // Elements 3 and 7 of the matrix hold the x and y translation.
        EXPECT_FLOAT_EQ(sprite->transform_.m[3], 26);
        EXPECT_FLOAT_EQ(sprite->transform_.m[7], 386);

        p.draw();
        EXPECT_EQ(g_spriteBatch->vertexCount(), 0);
        p.setTouchEnabled(1);
        p.draw();
        EXPECT_EQ(g_spriteBatch->vertexCount(), 4);
        g_spriteBatch->flush();

        // Fractions show how the point is stored: 30.7 is cut to 30, not rounded to 31.
        touchPress(30.7f, 390.2f);
        EXPECT_EQ(screen.pending, "in_game_menu");
        EXPECT_FALSE(screen.requireArming);
        EXPECT_EQ(screen.pauses, 1);
        EXPECT_EQ(cm->paused_, 1);
        EXPECT_EQ(p.pressed_, 1);
        EXPECT_EQ(p.touchPoint_[0], 30);
        // On a first press the previous point is the home y of 386, not the 390 of the press.
        EXPECT_EQ(p.previousTouchPoint_[1], 386);
        touchRelease(30.7f, 390.2f);
        EXPECT_EQ(p.pressed_, 0);

        // While paused a press resumes (a pause that left the button enabled).
        touchPress(30, 390);
        EXPECT_EQ(screen.resumes, 1);
        EXPECT_EQ(cm->paused_, 0);
        touchRelease(30, 390);

        // No pause during a switch.
        cm->inTransition_ = 1;
        touchPress(30, 390);
        // The count stays at 1 from the first press, so this press was ignored.
        EXPECT_EQ(screen.pauses, 1);
        touchRelease(30, 390);
        cm->inTransition_ = 0;
    }
    cm->current_ = nullptr;
    delete cm;
    g_contextManager = nullptr;
}

TEST_F(HudTest, ScoreLinesFadeInOneAfterAnotherColouredAgainstThePartner) {
    hudScore mine(Vector3(392, 464, 0), u"AB");
    hudScore best(Vector3(632, 464, 0), u"C");
    useBoxFont(mine);
    useBoxFont(best);
    // Against the partner these are one higher, one lower and one equal value, which covers the
    // three colours. Their mean is 103.3 / 3 = 34.43, printed as "34.4%".
    mine.values_ = {50.0f, 20.0f, 33.3f};
    best.values_ = {40.0f, 30.0f, 33.3f};
    mine.comparePanel_ = &best;

    mine.draw();  // not revealing
    EXPECT_TRUE(takeLines().empty());
    mine.revealing_ = 1;
    for (int i = 0; i < 250; ++i) mine.update();  // 1000 ms
    EXPECT_EQ(mine.revealTime_, 1000);
    // The partner has not been told to reveal, so its clock must stand still even though it is
    // updated.
    best.update();
    EXPECT_EQ(best.revealTime_, 0);

    struct Case {
        int time;
        int alpha[3];
        int meanAlpha;  // -1: no mean line
    };
    // Value i fades in over 500 ms starting at 500 * i. At 750 ms the first is full, the second is
    // half way (127) and the third is still at 0. Values at alpha 0 are queued all the same,
    // whereas the mean, which follows from 1500 ms, adds no line until its alpha is above 0.
    const Case cases[] = {
        {0, {0, 0, 0}, -1},
        {250, {127, 0, 0}, -1},
        {750, {255, 127, 0}, -1},
        {1250, {255, 255, 127}, -1},
        {1500, {255, 255, 255}, -1},
        {1750, {255, 255, 255}, 127},
        {2600, {255, 255, 255}, 255},
    };
    for (const Case& c : cases) {
        // Writing the clock directly jumps to a moment without running the updates in between.
        mine.revealTime_ = c.time;
        mine.draw();
        const std::vector<Line> lines = takeLines();
        // label, three values, underline, mean
        ASSERT_EQ(lines.size(), c.meanAlpha < 0 ? 5u : 6u) << c.time;
        // The label sits 40 * (n + 2) above the panel's y for n values, here 200 for three; the
        // empty panel further down gives 80.
        EXPECT_EQ(lines[0].y, 464 - 40 * 5);
        EXPECT_EQ(lines[0].glyphs, 2);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lines[1 + i].y, 464 + 40 * (i - 3)) << c.time;
            EXPECT_EQ(lines[1 + i].color.a, c.alpha[i]) << c.time << " line " << i;
            EXPECT_NEAR(lines[1 + i].height, 15, 0.01);  // scale 0.75
        }
        const Line& v0 = lines[1];
        const Line& v1 = lines[2];
        const Line& v2 = lines[3];
        EXPECT_EQ(v0.color.r, 0);  // higher: green
        EXPECT_EQ(v0.color.g, 255);
        EXPECT_EQ(v1.color.r, 255);  // lower: red
        EXPECT_EQ(v1.color.g, 0);
        EXPECT_EQ(v2.color.g, 255);  // equal: white
        EXPECT_EQ(v2.color.b, 255);
        EXPECT_EQ(lines[4].y, 464 - 20);
        EXPECT_EQ(lines[4].glyphs, 6);
        if (c.meanAlpha >= 0) {
            EXPECT_EQ(lines[5].y, 464 + 60);
            EXPECT_EQ(lines[5].color.a, c.meanAlpha);
            EXPECT_EQ(lines[5].glyphs, 5);  // "34.4%"
        }
    }
    // The buffer keeps the text formatted last, which is the mean of the final case.
    EXPECT_STREQ(mine.formatBuffer_, "34.4%");

    // The partner's own lines are always white.
    best.revealing_ = 1;
    best.revealTime_ = 5000;
    best.draw();
    for (const Line& l : takeLines()) {
        EXPECT_EQ(l.color.r, 255);
        EXPECT_EQ(l.color.g, 255);
    }
}

TEST_F(HudTest, AShortPartnerAndAnEmptyPanel) {
    // A partner with fewer values: compared where it has one, white past its end.
    hudScore mine(Vector3(392, 464, 0), u"A");
    hudScore best(Vector3(632, 464, 0), u"B");
    // Only this panel gets a font, since the partner is read for its values and never drawn.
    useBoxFont(mine);
    mine.values_ = {10.0f, 90.0f};
    best.values_ = {50.0f};
    mine.comparePanel_ = &best;
    mine.revealing_ = 1;
    mine.revealTime_ = 5000;
    mine.draw();
    std::vector<Line> lines = takeLines();
    // Label, two values, underline and mean.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].color.g, 0);  // 10 < 50
    EXPECT_EQ(lines[2].color.r, 255);
    EXPECT_EQ(lines[2].color.g, 255);
    EXPECT_EQ(lines[2].color.b, 255);

    // No values: the label and the underline, never a mean ("nan%").
    hudScore empty(Vector3(632, 464, 0), u"B");
    useBoxFont(empty);
    empty.revealing_ = 1;
    empty.revealTime_ = 3000;
    empty.draw();
    lines = takeLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].y, 464 - 80);
    EXPECT_EQ(lines[1].y, 464 - 20);
}

TEST_F(HudTest, TheUnlockCaptionZoomsHoldsAndFades) {
    const std::vector<std::uint8_t> file = [] {
        std::vector<std::string> texts(123, "x");
        // The caption is the text at index 122, so the list needs 123 entries; the others hold "x"
        // so that a wrong index shows.
        texts[122] = "NEW";
        return datakit::languageFile(texts);
    }();
    LocalizationManager texts;
    texts.setLanguageData(file.data(), static_cast<std::uint32_t>(file.size()));
    LocalizationManager* saved = g_localizationManager;
    g_localizationManager = &texts;
    hudUnlocked u(Vector3(512, 384, 0));
    // The caption is looked up in the constructor, so the global can be put back at once, before
    // the local manager goes away.
    g_localizationManager = saved;
    EXPECT_EQ(u.text_, u"NEW");
    useBoxFont(u);

    u.draw();  // idle
    EXPECT_TRUE(takeLines().empty());
    for (int round = 0; round < 2; ++round) {  // a restart zooms again from the start
        u.show();
        EXPECT_EQ(u.phase_, hudUnlocked::kZooming);
        u.draw();  // 500 ms left: no finite scale, nothing drawn
        EXPECT_TRUE(takeLines().empty());
        u.update();
        u.draw();
        std::vector<Line> lines = takeLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NEAR(lines[0].height, 20 * 125.0f, 1.0f);  // 1 / (1 - 496 / 500)
        if (round == 0) {
            // One tick before and 62 here make 252 ms, so the scale is 500 / 252, about 1.98, and
            // the glyphs are about 39.7 high.
            for (int i = 0; i < 62; ++i) u.update();
            u.draw();
            lines = takeLines();
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_NEAR(lines[0].height, 20 * 500.0f / 252.0f, 0.1f);
        }
    }
    for (int i = 0; i < 125; ++i) u.update();  // 4 + 500 ms since the restart
    EXPECT_EQ(u.phase_, hudUnlocked::kHolding);
    u.draw();
    std::vector<Line> lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NEAR(lines[0].height, 20, 0.01);
    EXPECT_EQ(lines[0].color.a, 255);
    int ticks = 0;
    while (u.phase_ == hudUnlocked::kHolding) {
        u.update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 125);  // 500 ms a phase
    u.update();
    u.update();
    u.draw();
    lines = takeLines();
    ASSERT_EQ(lines.size(), 1u);
    // Two ticks leave 488 ms, not 492, because the tick that ended the hold already counted 4 ms
    // towards the fade. The alpha is 248.88, cut to 248.
    EXPECT_EQ(lines[0].color.a, static_cast<int>(488.0f / 500.0f * 255.0f));
    while (u.phase_ != hudUnlocked::kIdle) u.update();
    u.draw();
    EXPECT_TRUE(takeLines().empty());
}

TEST_F(HudTest, WithoutTextsTheCaptionIsEmpty) {
    LocalizationManager none;
    LocalizationManager* saved = g_localizationManager;
    // A manager with no language data loaded must give an empty caption rather than fail in the
    // constructor.
    g_localizationManager = &none;
    hudUnlocked u(Vector3(512, 384, 0));
    g_localizationManager = saved;
    EXPECT_TRUE(u.text_.empty());
}

}  // namespace
