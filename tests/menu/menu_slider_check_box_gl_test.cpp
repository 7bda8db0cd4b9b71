/*
 * Tests two menu controls that hold a value: a slider that sends it to its commands and a check
 * box that keeps it in the user data. A drag sets the slider's value and marks a run as due; a
 * later tick runs the commands once the menu's action cooldown allows it. That cooldown falls with
 * drawn frames, not ticks, which is why the tests mix both. A command's answer can also set or
 * undo the value.
 */
#include <gtest/gtest.h>

#include "data/user_data.h"
#include "engine/touch_registry.h"
#include "menu/menu_check_box.h"
#include "menu/menu_slider_element.h"
#include "menu/preview_voice.h"
#include "menu/support/element_fixture.h"
#include "render/sprite.h"

namespace {

using datakit::menuCommand;
using menutest::texture;

// A slider whose track is 200 wide and 64 high, centred at (300, 400).
datakit::MenuSlider slider(std::vector<datakit::MenuCommand> commands) {
    datakit::MenuSlider s;
    s.track.image = texture(200, 64);
    // x is the track's left edge but y its middle, so it spans 200 to 400 across and 368 to 432
    // down.
    s.track.x = 200;
    s.track.y = 400;
    s.track.width = 200;
    s.track.height = 64;
    s.knob.image = texture(40, 40);
    s.commands = std::move(commands);
    s.layer = 3;
    return s;
}

struct SliderTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuSliderElement* s = nullptr;
    std::vector<std::int32_t> sent;

    void build(const datakit::MenuSlider& record, bool registerVolume = true) {
        datakit::MenuFile m;
        m.sliders = {record};
        menu = load(m);
        s = dynamic_cast<qiv::MenuSliderElement*>(menu->elements_.at(0));
        ASSERT_NE(s, nullptr);
        // Adding the functor after loading is early enough, as the slider asks for its starting
        // value on the first tick.
        if (registerVolume)
            add(*menu, "Volume", [this](qiv::MenuElement*, std::int32_t v) {
                // A negative argument is the slider's opening query, answered with 42; dragged
                // values run from 0 to 100.
                sent.push_back(v);
                return v < 0 ? 42 : 0;
            });
    }
};

TEST_F(SliderTest, StartsAtTheFirstCommandsAnswerAndDragsAlongTheTrack) {
    build(slider({menuCommand("Volume")}));
    ticks(*menu, 1);
    EXPECT_EQ(s->value_, 42);
    ASSERT_EQ(sent, std::vector<std::int32_t>{-1});
    s->touchBegan(250, 380);
    EXPECT_EQ(s->value_, 42) << "the first press only starts the preview";
    EXPECT_NE(qiv::ownPlayingVoice(s->previewSound_), nullptr);
    const struct {
        float x, y;
        std::int32_t value;
    } drags[] = {{200, 380, 0}, {299, 380, 49}, {400, 380, 100}, {600, 380, 100},
                 {250, 368, 25}, {260, 431, 30}, {280, 367, 30}, {280, 432, 30}};
    // The value is the place along the track in hundredths, cut to a whole number: (299 - 200) *
    // 100 / 200 = 49.5 gives 49. Rows 368 and 431 are the outermost that count; at 367 and 432 an
    // x of 280 would mean 40, but 30 stays.
    for (const auto& d : drags) {
        s->touchMoved(d.x, d.y);
        EXPECT_EQ(s->value_, d.value) << d.x << ", " << d.y;
        EXPECT_TRUE(s->pending_);
        for (int i = 0; i < 5; ++i) frame(*menu);  // the action cooldown counts draws
        ticks(*menu, 1);
        EXPECT_FALSE(s->pending_);
        EXPECT_EQ(sent.back(), d.value) << "outside the band the commands still run";
    }
    s->touchEnded(0, 0);
    EXPECT_EQ(qiv::ownPlayingVoice(s->previewSound_), nullptr) << "the preview stops on release";
}

TEST_F(SliderTest, ARefusedRunStaysDueUntilTheMenuGrantsIt) {
    build(slider({menuCommand("Volume")}));
    ticks(*menu, 1);
    ASSERT_TRUE(menu->beginAction());  // the menu's cooldown now runs
    s->touchBegan(250, 380);
    s->touchMoved(250, 380);
    ticks(*menu, 1);
    EXPECT_TRUE(s->pending_);
    // 350 would mean 75, but it is dropped while 25 is still unsent.
    s->touchMoved(350, 380);
    EXPECT_EQ(s->value_, 25) << "drags wait while a run is due";
    for (int i = 0; i < 5; ++i) frame(*menu);
    ticks(*menu, 1);
    EXPECT_FALSE(s->pending_);
    EXPECT_EQ(sent.back(), 25);
}

TEST_F(SliderTest, UnregisteredFirstCommandKeepsMinusOne) {
    // With no functor to answer the opening query, value_ stays at -1, and drawing has to cope
    // with that.
    build(slider({menuCommand("Missing")}), false);
    ticks(*menu, 3);
    EXPECT_EQ(s->value_, -1);
    frame(*menu);
    // W / 100 left of the value-0 place, which is W / 2 left of the track's centre.
    EXPECT_FLOAT_EQ(s->knob_->position_.x, 300.0f - 100.0f - 2.0f);
}

TEST_F(SliderTest, PreviewStopsWithTheSliderAndANewLoopReplacesTheOld) {
    build(slider({menuCommand("Volume")}));
    s->touchBegan(250, 380);
    sf::Sound* first = qiv::ownPlayingVoice(s->previewSound_);
    ASSERT_NE(first, nullptr);
    s->touchBegan(250, 380);
    sf::Sound* second = qiv::ownPlayingVoice(s->previewSound_);
    ASSERT_NE(second, nullptr);
    // A voice can be handed out again, so the first is checked only if the second loop got
    // another.
    if (first != second) {
        EXPECT_NE(first->getStatus(), sf::SoundSource::Playing);
    }
    menu.reset();
    EXPECT_NE(second->getStatus(), sf::SoundSource::Playing) << "destruction stops the preview";
}

TEST_F(SliderTest, WithoutItsPicturesItTakesNoDrags) {
    datakit::MenuSlider r = slider({menuCommand("Volume")});
    // Without the knob's image track_ is null too, so drags have nothing to act on; the opening
    // query still brings 42.
    r.knob.image.clear();
    build(r);
    ticks(*menu, 1);
    EXPECT_EQ(s->track_, nullptr);
    s->touchBegan(0, 0);
    s->touchMoved(10, 10);
    EXPECT_EQ(s->value_, 42);
    EXPECT_FALSE(s->pending_);
}

struct CheckBoxTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuCheckBox* box = nullptr;

    void build(std::vector<datakit::MenuCommand> commands) {
        datakit::MenuCheckBox c;
        c.button.touchX = 100;
        c.button.touchY = 100;
        c.button.touchWidth = 200;
        c.button.touchHeight = 50;
        c.button.commands = std::move(commands);
        // The widths differ, 40 against 64, so a picture's position tells which texture it
        // carries.
        c.imageOn = texture(40, 40);
        c.imageOff = texture(64, 32);
        c.settingsKey = "windowed";
        datakit::MenuFile m;
        m.checkBoxes = {c};
        menu = load(m);
        box = dynamic_cast<qiv::MenuCheckBox*>(menu->elements_.at(0));
        ASSERT_NE(box, nullptr);
    }
    // Looks the key up with find(), which does not create it, so an absent key can be told from a
    // stored 0.
    std::int32_t* stored() {
        auto it = g_userData->intMap.find(UserData::hashKey("windowed"));
        return it == g_userData->intMap.end() ? nullptr : &it->second;
    }
    // The tick runs what the click left due; the five frames let the cooldown run out for the next
    // action.
    void click() {
        box->touchBegan(150, 120);
        box->touchEnded(150, 120);
        ticks(*menu, 1);
        for (int i = 0; i < 5; ++i) frame(*menu);
    }
};

TEST_F(CheckBoxTest, AbsentKeyIsCreatedAndTheValueIsStoredOnDestruction) {
    ASSERT_EQ(stored(), nullptr);
    build({});
    ASSERT_NE(stored(), nullptr);
    EXPECT_EQ(*stored(), 0);
    click();
    EXPECT_EQ(box->value_, 1) << "no commands keep the toggle";
    EXPECT_EQ(*stored(), 0) << "stored only when the box goes";
    menu.reset();
    EXPECT_EQ(*stored(), 1);
}

TEST_F(CheckBoxTest, AnswerZeroRestoresTheOldState) {
    g_userData->intMap[UserData::hashKey("windowed")] = 1;
    build({menuCommand("WindowedModeToggle")});
    // The click toggles the stored 1 to 0, and the command's answer of 0 takes that back.
    add(*menu, "WindowedModeToggle", [](qiv::MenuElement*, std::int32_t) { return 0; });
    EXPECT_EQ(box->value_, 1);
    click();
    EXPECT_EQ(box->value_, 1);
    frame(*menu);
    // The current picture (a 64-texel texture) meets the rectangle's right edge, the other is off screen.
    EXPECT_FLOAT_EQ(box->onPicture_->position_.x, 200.0f + 100.0f - 32.0f);
    EXPECT_FLOAT_EQ(box->offPicture_->position_.x, -200.0f);
}

}  // namespace
