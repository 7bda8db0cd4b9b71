/*
 * Checks the elements that show or depend on the counters in g_saveGame: creature cards, counting
 * texts and the counter panel. Cards and texts take their values when they are built, so a test
 * fills the save game first. Cards mostly come from a menu file through load(); the other way is
 * to build an element from its record with a null owner and call update() directly. One update
 * stands for one tick of 4 ms, which is where the loop counts come from.
 */
#include <gtest/gtest.h>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "data/save_game.h"
#include "menu/menu_bf_hud.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_wobblom_button_element.h"
#include "menu/support/element_fixture.h"
#include "menu/support/menu_fixture.h"
#include "render/sprite.h"

namespace {

using menutest::texture;

// The clip covers the whole 64 by 32 texture, whatever width the sprite is drawn at.
datakit::MenuClippedSprite clipped(int x, int y, int w) {
    datakit::MenuClippedSprite c;
    c.clipRight = 64;
    c.clipBottom = 32;
    c.sprite.image = texture(64, 32);
    c.sprite.x = x;
    c.sprite.y = y;
    c.sprite.width = w;
    return c;
}

// The touch area runs from 100 to 300 on both axes, so the touches at 150, 150 land inside it.
datakit::MenuWobblomButton card(int creature, std::vector<std::string> voices = {"v0.ogg", "v1.ogg", "v2.ogg"}) {
    datakit::MenuWobblomButton c;
    c.creatureId = creature;
    c.button.touchX = 100;
    c.button.touchY = 100;
    c.button.touchWidth = 200;
    c.button.touchHeight = 200;
    for (auto& p : c.pictures) p = clipped(200, 200, 64);
    c.voices = std::move(voices);
    return c;
}

// The record form of a card, for building one without a menu file or an owner.
MenuWobblomButtonRecord record(int creature) {
    MenuWobblomButtonRecord r;
    r.creatureId = creature;
    r.button.touchX = r.button.touchY = -1;
    r.button.touchWidth = r.button.touchHeight = -1;
    for (auto& p : r.pictures) p.sprite.image = texture(64, 32);
    return r;
}

bool shown(const qiv::MenuWobblomButtonElement& c, int i) { return c.picture(i)->drawable_->visible_ != 0; }

struct CardTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuWobblomButtonElement* build(const datakit::MenuWobblomButton& c) {
        datakit::MenuFile m;
        m.creatureCards = {c};
        menu = load(m);
        return dynamic_cast<qiv::MenuWobblomButtonElement*>(menu->elements_.at(0));
    }
    void counts(int a, int b, int c) {
        // Replaces all counters, so any other counter a test had set is gone.
        g_saveGame.counts_ = {{0, a}, {1, b}, {2, c}};
    }
};

// Creature 2 costs 10, 0 and 5 of the three counters. With 12, 3 and 4 in hand the first two are
// covered, but 4 is less than 5, and one shortfall is enough to lock the card.
TEST_F(CardTest, AnUnaffordableCardShowsItsLockAndKeepsTheTeam) {
    counts(12, 3, 4);
    g_saveGame.team_ = {{6, 1}};
    qiv::MenuWobblomButtonElement* c = build(card(2));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->costs_[0], 10);
    EXPECT_EQ(c->costs_[1], 0);
    EXPECT_EQ(c->costs_[2], 5);
    EXPECT_EQ(c->costTexts_[2], u"5");
    EXPECT_TRUE(c->cantAfford_);
    EXPECT_FALSE(shown(*c, 1));
    EXPECT_FALSE(shown(*c, 2));
    EXPECT_TRUE(shown(*c, 3));
    EXPECT_FALSE(shown(*c, 4)) << "the results screen shows it";
    EXPECT_TRUE(shown(*c, 6));
    c->touchBegan(150, 150);
    EXPECT_FALSE(g_saveGame.isInTeam(2));
    EXPECT_EQ(c->voiceCursor_, 1u) << "the voice plays all the same";
    frame(*menu);
}

// Creature 4 is alone in the team, so touching its selected card must not remove it. The cursor is
// read before each touch: three voices give 0, 1, 2 and then 0 again.
TEST_F(CardTest, TheLastMemberStaysAndVoicesTakeTurns) {
    counts(0, 0, 0);
    g_saveGame.team_ = {{4, 1}};
    qiv::MenuWobblomButtonElement* c = build(card(4));
    EXPECT_FALSE(c->cantAfford_) << "a creature without costs is always affordable";
    EXPECT_TRUE(c->selected_);
    std::vector<std::size_t> cursors;
    for (int i = 0; i < 4; ++i) {
        cursors.push_back(c->voiceCursor_);
        c->touchBegan(150, 150);
        c->touchEnded(150, 150);
    }
    EXPECT_EQ(cursors, (std::vector<std::size_t>{0, 1, 2, 0}));
    EXPECT_TRUE(g_saveGame.isInTeam(4));
    EXPECT_TRUE(c->selected_);
}

TEST_F(CardTest, AnAffordableCardJoinsAndLeavesTheTeam) {
    // Creature 4 keeps the team from running empty, so creature 6 can leave again; compare the
    // lone member in the test above.
    g_saveGame.team_ = {{4, 1}};
    qiv::MenuWobblomButtonElement* c = build(card(6, {}));
    EXPECT_EQ(c->costs_[0], 0) << "counters outside 0 to 2 are ignored";
    EXPECT_FALSE(c->cantAfford_);
    // Joining happens on the touch down: no release is sent between the two touches. The empty
    // voice list must not get in the way either.
    c->touchBegan(150, 150);
    EXPECT_TRUE(g_saveGame.isInTeam(6));
    EXPECT_TRUE(shown(*c, 2));
    EXPECT_FALSE(shown(*c, 1));
    c->touchBegan(150, 150);
    EXPECT_FALSE(g_saveGame.isInTeam(6));
    EXPECT_TRUE(shown(*c, 1));
}

TEST_F(CardTest, CardsWithoutOwnerFadeAndNeverCallOne) {
    counts(20, 20, 20);
    qiv::MenuWobblomButtonElement c(nullptr, record(2), true);
    EXPECT_FALSE(c.cantAfford_);
    c.hideCosts_ = true;
    c.picture(4)->setVisible(true);
    c.fadeOut();
    c.fadeIn();  // keeps the remaining time
    EXPECT_EQ(c.fadeRemaining_, 2000);
    // 250 ticks of 4 ms use 1000 of the 2000 ms, so alpha stands at about half of 255. The next
    // 250 bring the remaining time to 0.
    for (int i = 0; i < 250; ++i) c.update();
    Sprite* first = dynamic_cast<Sprite*>(c.picture(0)->drawable_);
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(first->color_[3], 127, 1) << "half way through the fade-in";
    for (int i = 0; i < 250; ++i) c.update();
    EXPECT_EQ(c.fadeRemaining_, 0);
    // Nothing is checked after these calls; they have only to return without an owner to turn to.
    c.translate(10, 10);
    c.setEnabled(false);
    c.refreshCost();
    c.draw();
    c.touchBegan(0, 0);
    c.touchEnded(0, 0);
    c.update();
}

// The timer starts at -600 and gains 4 a tick, so 150 ticks bring it to 0 without a change in the
// number. The next five ticks show 11 to 15. The loops after that let 240, 1800 and 1200 ms pass,
// to look at the delta once shown, while held and after fading.
TEST(CounterText, SetTargetWaitsThenCountsOneATickWithADelta) {
    g_saveGame = SaveGame{};
    g_saveGame.counts_ = {{1, 10}};
    // Set by hand here, as these tests use no fixture.
    g_tickLength = 4;
    MenuBFTextRecord r;
    r.font = "none";
    r.counterId = 1;
    r.scale = 1.0f;
    qiv::MenuBFTextElement t(nullptr, r);
    EXPECT_EQ(t.shownValue_, 10);
    t.setTarget(15, 600);
    t.setTarget(15, 600);
    EXPECT_EQ(t.countTimer_, -600) << "the same target again does nothing";
    EXPECT_EQ(t.deltaText_, u"+5");
    for (int i = 0; i < 150; ++i) t.update();
    EXPECT_EQ(t.shownValue_, 10) << "still after 600 ms";
    for (int i = 1; i <= 5; ++i) {
        t.update();
        EXPECT_EQ(t.shownValue_, 10 + i);
    }
    EXPECT_EQ(t.text_, u"15");
    for (int i = 0; i < 60; ++i) t.update();
    EXPECT_EQ(t.deltaFadeIn_, 255) << "the delta has popped in";
    for (int i = 0; i < 450; ++i) t.update();
    EXPECT_EQ(t.deltaFadeOut_, 0) << "the delta holds 2 s";
    for (int i = 0; i < 300; ++i) t.update();
    EXPECT_EQ(t.deltaFadeOut_, 255);
}

// 601 is no multiple of 4, so the timer goes from -1 to 3 and skips 0; counting that waited for
// exactly 0 would not start. 160 ticks are 640 ms, enough for the delay and the three steps.
TEST(CounterText, AnOddDelayStillCounts) {
    g_saveGame = SaveGame{};
    g_tickLength = 4;
    MenuBFTextRecord r;
    r.font = "none";
    qiv::MenuBFTextElement t(nullptr, r);
    t.setTarget(3, 601);
    for (int i = 0; i < 160; ++i) t.update();
    EXPECT_EQ(t.shownValue_, 3);
}

struct PanelTest : menutest::ElementTest {};

// The hidden panel starts one picture width to the left, 100 - 200 = -100. After 125 ticks of 4 ms
// the 500 ms are used up, but it rests at 98.4: it lacks 200 * 0.008 = 1.6, where 0.008 is one
// tick's share, 4 / 500. The texts stop short by the same 1.6.
TEST_F(PanelTest, AHiddenPanelSlidesInShortOfItsPlace) {
    MenuBFHUDRecord r;
    r.pictures.resize(1);
    r.pictures[0].sprite.image = texture(64, 32);
    r.pictures[0].sprite.x = 100;
    r.pictures[0].sprite.width = 200;
    r.texts.resize(3);
    for (std::uint32_t i = 0; i < 3; ++i) {
        r.texts[i].font = "none";
        r.texts[i].counterId = static_cast<std::int32_t>(i);
    }
    qiv::MenuBFHUD hud(nullptr, r, true);
    const float start = hud.picture_->drawable_->position_.x;
    EXPECT_FLOAT_EQ(start, -100.0f);
    hud.slideRemaining_ = 500;
    for (int i = 0; i < 125; ++i) hud.update();
    EXPECT_EQ(hud.slideRemaining_, 0);
    EXPECT_NEAR(hud.picture_->drawable_->position_.x, 100.0f - 200.0f * 0.008f, 0.01f);
    EXPECT_NEAR(hud.texts_[0]->x_, -200.0f * 0.008f, 0.01f);
    hud.draw();
}

TEST_F(PanelTest, ThePanelNeedsAPictureAndThreeTexts) {
    for (int pictures : {0, 1})
        for (int texts : {2, 3}) {
            // The one valid pair is left out; the other three must each make the load fail.
            if (pictures == 1 && texts == 3) continue;
            datakit::MenuFile m;
            datakit::MenuBFHUD h;
            h.pictures.resize(static_cast<std::size_t>(pictures));
            h.texts.resize(static_cast<std::size_t>(texts));
            m.counterPanels = {h};
            EXPECT_EQ(menutest::thrown([&] { load(m); }), FS::kInvalidData) << pictures << " " << texts;
        }
}

}  // namespace
