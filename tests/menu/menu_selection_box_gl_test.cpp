/*
 * Exercises the selection box, a panel that opens for the level named by the menu's nextContext.
 * The base fixture loads a menu with one box, and the tests open it, advance its fade with ticks
 * and check texts, touches and buttons. The derived fixture adds a ContextManager to cover the
 * hand-over between the box's preview loop and the music. The fade needs ticks, whereas the sound
 * changes within setEnabled.
 */
#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>
#include <SFML/System/Sleep.hpp>

#include "data/localization_manager.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "menu/menu_button_element.h"
#include "menu/menu_selection_box_element.h"
#include "menu/preview_voice.h"
#include "menu/support/element_fixture.h"
#include "menu/support/menu_fixture.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "tools/datakit/text_writer.h"

namespace {

using datakit::menuCommand;
using menutest::texture;

constexpr int kBoxId = 77;

// box points into menu: it is null before build() and must not be used after menu is reset.
struct SelectionBoxTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    qiv::MenuSelectionBoxElement* box = nullptr;
    int plays = 0;

    void SetUp() override {
        menutest::ElementTest::SetUp();
        g_saveGame.unlockedLevels_ = {{0, 0}};
        g_saveGame.levelScores_ = {{0, {50.0f, 87.26f}}};
    }
    static datakit::MenuSelectionBox record() {
        datakit::MenuSelectionBox b;
        b.sprite.image = texture(512, 256);
        b.sprite.x = 512;
        b.sprite.y = 384;
        b.buttons = {menutest::plainButton(400, 500, 100, 50, {menuCommand("Play")})};
        b.id = kBoxId;
        return b;
    }
    void build(const datakit::MenuSelectionBox& b = record()) {
        datakit::MenuFile m;
        m.selectionBoxes = {b};
        menu = load(m);
        box = dynamic_cast<qiv::MenuSelectionBoxElement*>(menu->findElementById(kBoxId));
        ASSERT_NE(box, nullptr);
        add(*menu, "Play", [this](qiv::MenuElement*, std::int32_t) { return ++plays; });
        box->previewSound_.load((std::string("game/data/audio/") + menutest::kToneSound).c_str());
    }
    // nextContext is set first, since enabling the box starts the preview for the level it names.
    void open(int level) {
        menu->nextContext = level;
        box->setEnabled(true);
        box->setVisible(true);
    }
};

TEST_F(SelectionBoxTest, FadesInOverHalfASecondThenEnablesItsButtons) {
    build();
    open(0);
    // Alpha is worked out before the tick's 4 ms are counted, so the first tick gives 0, the 63rd
    // 62 * 4 / 500 = 0.496 and the 126th 1.
    ticks(*menu, 1);
    EXPECT_FLOAT_EQ(box->alpha_, 0.0f);
    ticks(*menu, 62);
    EXPECT_NEAR(box->alpha_, 0.5f, 0.01f);
    EXPECT_FALSE(box->buttons_[0]->enabled_);
    ticks(*menu, 63);
    EXPECT_FLOAT_EQ(box->alpha_, 1.0f);
    EXPECT_TRUE(box->buttons_[0]->enabled_);
    frame(*menu);
}

TEST_F(SelectionBoxTest, TouchesCloseItOnlyAfterTheFadeIn) {
    build();
    open(0);
    ticks(*menu, 10);
    box->touchBegan(10, 10);
    EXPECT_TRUE(box->shown_);
    // 130 ticks in all pass the 126 that the fade needs, so the same touch now closes the box.
    ticks(*menu, 120);
    box->touchBegan(10, 10);
    EXPECT_FALSE(box->shown_);
    EXPECT_TRUE(box->hiding_);
    EXPECT_FALSE(box->buttons_[0]->enabled_);
}

TEST_F(SelectionBoxTest, ClosingDuringTheFadeInFallsFromWhereItWas) {
    build();
    open(0);
    ticks(*menu, 75);
    // 75 ticks use 300 of the 500 ms. Closing keeps the other 200 as the time left to fade out, so
    // alpha is 200 / 500 = 0.4 on the next tick and reaches 0 within the 60 that follow.
    ASSERT_EQ(box->fadeRemaining_, 200);
    box->setEnabled(false);
    ticks(*menu, 1);
    EXPECT_FLOAT_EQ(box->alpha_, 0.4f);
    ticks(*menu, 60);
    EXPECT_EQ(box->fadeRemaining_, 0);
    EXPECT_FLOAT_EQ(box->alpha_, 0.0f);
    EXPECT_FALSE(box->shown_);
}

TEST_F(SelectionBoxTest, BestPercentageOfUnlockedLevelsOnly) {
    build();
    ASSERT_EQ(box->levelTexts_.size(), 2u);
    // The higher of the two scores, 87.26, is rounded to one decimal; the locked level keeps its
    // entry, but with an empty text.
    EXPECT_EQ(box->levelTexts_[0], u"Best: 87.3%");
    EXPECT_TRUE(box->levelTexts_[1].empty());
    EXPECT_FLOAT_EQ(box->levelPictures_[0]->position_.y, 64.0f + 192.0f);
}

TEST_F(SelectionBoxTest, WithoutTheBestLabelTheNumberStandsAlone) {
    // Two strings are too few to include the label. They must be set before build(), which makes
    // the texts.
    const std::vector<std::uint8_t> few = datakit::languageFile({"a", "b"});
    g_localizationManager->setLanguageData(few.data(), static_cast<std::uint32_t>(few.size()));
    build();
    EXPECT_EQ(box->levelTexts_[0], u"87.3%");
}

TEST_F(SelectionBoxTest, ALevelOutsideTheListDrawsNoLevelPictureOrText) {
    build();
    // 2 is the first index past the two levels; the closing 130 ticks let the fade-out finish
    // before the next one opens.
    for (int level : {-1, 2, 1000}) {
        open(level);
        EXPECT_EQ(box->chosenLevel(), -1);
        ticks(*menu, 2);
        frame(*menu);
        box->setEnabled(false);
        ticks(*menu, 130);
    }
}

TEST_F(SelectionBoxTest, AnAnimatedPanelIsNeitherTintedNorZoomed) {
    datakit::MenuSelectionBox b = record();
    b.sprite.image = menutest::kStillAnimation;
    b.sprite.kind = 1;
    build(b);
    open(0);
    // The draws fall at 160, 320 and 480 ms, all within the fade, when tint and zoom would apply.
    for (int i = 0; i < 3; ++i) {
        ticks(*menu, 40);
        frame(*menu);
    }
    EXPECT_TRUE(box->shown_);
}

struct SelectionBoxMusicTest : SelectionBoxTest {
    std::unique_ptr<ContextManager> manager;
    void SetUp() override {
        SelectionBoxTest::SetUp();
        delete g_spriteBatch;  // the manager makes its own
        g_spriteBatch = nullptr;
        manager = std::make_unique<ContextManager>();
        g_contextManager = manager.get();
        manager->playMusic((std::string("game/data/audio/") + menutest::kToneSound).c_str());
        ASSERT_NE(manager->music_, nullptr);
    }
    void TearDown() override {
        // The menu goes first, while the box can still reach a live manager to stop its preview;
        // left to the base fixture, it would outlive the manager.
        menu.reset();
        g_contextManager = nullptr;
        manager.reset();
        SelectionBoxTest::TearDown();
    }
    sf::SoundSource::Status music() const { return manager->music_->getStatus(); }
};

TEST_F(SelectionBoxMusicTest, AnUnlockedLevelLoopsItsPreviewInPlaceOfTheMusic) {
    build();
    open(0);
    EXPECT_NE(qiv::ownPlayingVoice(box->previewSound_), nullptr);
    EXPECT_EQ(music(), sf::SoundSource::Paused);
    box->setEnabled(false);
    EXPECT_EQ(qiv::ownPlayingVoice(box->previewSound_), nullptr);
    EXPECT_EQ(music(), sf::SoundSource::Playing);
}

TEST_F(SelectionBoxMusicTest, ALockedLevelKeepsTheMusicAndClosingDoesNotRestartIt) {
    build();
    open(1);
    EXPECT_EQ(qiv::ownPlayingVoice(box->previewSound_), nullptr);
    EXPECT_EQ(music(), sf::SoundSource::Playing);
    // Real time must pass to move the offset off 0, so that a restart would show as a smaller
    // offset.
    sf::sleep(sf::milliseconds(200));
    const sf::Time before = manager->music_->getPlayingOffset();
    box->setEnabled(false);
    EXPECT_EQ(music(), sf::SoundSource::Playing);
    EXPECT_GE(manager->music_->getPlayingOffset(), before);
}

TEST_F(SelectionBoxMusicTest, OpeningAgainReplacesThePreviewLoop) {
    build();
    open(0);
    sf::Sound* first = qiv::ownPlayingVoice(box->previewSound_);
    ASSERT_NE(first, nullptr);
    box->setEnabled(true);
    sf::Sound* second = qiv::ownPlayingVoice(box->previewSound_);
    ASSERT_NE(second, nullptr);
    // The new loop may reuse the same voice, which then rightly plays; only a different voice
    // shows that the first was stopped.
    if (first != second) {
        EXPECT_NE(first->getStatus(), sf::SoundSource::Playing);
    }
    menu.reset();
    EXPECT_NE(second->getStatus(), sf::SoundSource::Playing) << "the box stops its preview when it goes";
}

}  // namespace
