// The stand-in play screen: its in-game menu screen, the caught-butterfly count and the pickup sounds.
#include <gtest/gtest.h>

#include <SFML/Audio/Music.hpp>

#include <cmath>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "engine/context_manager.h"
#include "engine/touch_registry.h"
#include "gameplay/butterfly_entity.h"
#include "gameplay/game_context.h"
#include "menu/menu_context.h"
#include "render/sound_manager.h"
#include "support/screen_services.h"
#include "menu/entity_menu.h"
#include "menu/menu_element.h"
#include "tools/datakit/menu_writer.h"
#include "tools/datakit/model_writer.h"
#include "tools/datakit/vorbis_writer.h"
#include "tools/datakit/zip_writer.h"

namespace {

void installPlayArchive(bool withIcon) {
    static const std::vector<std::uint8_t> tone = datakit::encodeOggVorbis(datakit::sineTone(880, 0.3f));
    static const std::vector<std::uint8_t> music = datakit::encodeOggVorbis(datakit::sineTone(440, 2.0f));
    datakit::ModelSpec m = datakit::squareModel("game/data/images/bfly.png", 0.2f);
    m.groups = {{0, 0, {0, 3}}, {0, 0, {1, 2}}};
    datakit::ZipWriter zip;
    if (withIcon) zip.add("game/data/compress/xml_bin/butterfly01.bin", datakit::encodeModel(m));
    // Open and close lists run with the value 0: opening the in-game menu silences the sounds,
    // closing it the music.
    datakit::MenuFile menu;
    menu.buttons.resize(1);
    menu.openCommands = {datakit::menuCommand("SoundVolume")};
    menu.closeCommands = {datakit::menuCommand("MusicVolume")};
    zip.add("game/data/compress/xml_bin/in_game_menu.bin", datakit::writeMenu(menu));
    zip.add("game/data/compress/xml_bin/empty_menu.bin", datakit::writeMenu(datakit::MenuFile()));
    zip.add("game/data/audio/sounds/get_butterfly.ogg", tone);
    zip.add("game/data/audio/music/menu_music.ogg", music);
    useArchiveImage(zip.bytes());
}

class PlayScreen : public gameplaytest::ScreenServices {
protected:
    void SetUp() override {
        installPlayArchive(true);
        ScreenServices::SetUp();
        g_gameTime = 100000;
    }
    // A play screen through its load, swapped in and running.
    qiv::GameContext* running(bool twoPlayer = false) {
        auto* play = new qiv::GameContext(3, twoPlayer);
        g_contextManager->current_ = play;
        play->enterState(qiv::kContextLoading);
        play->update();
        play->update();
        play->update();
        play->enterState(qiv::kContextRunning);
        return play;
    }
};

TEST_F(PlayScreen, LoadMakesTheEmptyInGameMenuAndStopsTheMenuMusic) {
    g_contextManager->playMusic("game/data/audio/music/menu_music.mp3");
    auto* play = new qiv::GameContext(3, false);
    g_contextManager->current_ = play;
    ASSERT_NE(g_contextManager->music_, nullptr);
    EXPECT_NE(g_contextManager->music_->getStatus(), sf::SoundSource::Playing);
    g_contextManager->music_->play();
    play->enterState(qiv::kContextLoading);
    play->update();
    EXPECT_EQ(play->state_, qiv::kContextLoaded);
    ASSERT_NE(play->inGameMenu_, nullptr);
    EXPECT_EQ(play->inGameMenu_->currentMenuName_, "empty_menu");
    EXPECT_EQ(play->inGameMenu_->pendingMenuName_, "empty_menu");
    EXPECT_TRUE(play->inGameMenu_->pending_);
    EXPECT_EQ(play->inGameMenu_->state_, qiv::kContextLoading);
    EXPECT_NE(g_contextManager->music_->getStatus(), sf::SoundSource::Playing);
    // Loaded, the play screen updates its menu screen until that is loaded, then runs it.
    for (int i = 0; i < 5 && play->inGameMenu_->state_ != qiv::kContextRunning; ++i) play->update();
    EXPECT_EQ(play->inGameMenu_->state_, qiv::kContextRunning);
    ASSERT_NE(play->butterflyIcon_, nullptr);
    EXPECT_EQ(play->butterflyIcon_->position_.y, 50.0f);
}

TEST_F(PlayScreen, TwoPlayersHaveTheIconLower) {
    qiv::GameContext* play = running(true);
    ASSERT_NE(play->butterflyIcon_, nullptr);
    EXPECT_EQ(play->butterflyIcon_->position_.x, 313.0f);
    EXPECT_EQ(play->butterflyIcon_->position_.y, 409.0f);
}

TEST_F(PlayScreen, AMissingIconModelLeavesNoIcon) {
    closeArchive();
    installPlayArchive(false);
    qiv::GameContext* play = running();
    EXPECT_EQ(play->butterflyIcon_, nullptr);
    EXPECT_NE(play->inGameMenu_, nullptr);
    play->onButterflyCaught();
    play->update();
    EXPECT_EQ(play->caughtCount_, 1);
}

TEST_F(PlayScreen, PauseOpensThePendingMenuAndResumeRunsAgain) {
    qiv::GameContext* play = running();
    play->setPendingMenu("in_game_menu", true);
    play->pause();
    EXPECT_EQ(play->state_, qiv::kContextLoaded);
    EXPECT_EQ(play->previousState_, qiv::kContextRunning);
    EXPECT_EQ(play->inGameMenu_->pendingMenuName_, "in_game_menu");
    EXPECT_TRUE(play->inGameMenu_->requireArming_);
    EXPECT_TRUE(play->inGameMenu_->pending_ || play->inGameMenu_->currentMenuName_ == "in_game_menu");
    const int count = play->shownCount_;
    play->caughtCount_ = 5;
    play->update();  // paused: only the menu screen
    EXPECT_EQ(play->shownCount_, count);
    play->resume();
    EXPECT_EQ(play->state_, qiv::kContextRunning);
    EXPECT_EQ(play->previousState_, qiv::kContextLoaded);
    play->update();
    EXPECT_EQ(play->shownCount_, 5);
    EXPECT_EQ(play->countText_, u"5");
}

TEST_F(PlayScreen, PauseOpensTheShownMenuAndResumeClosesIt) {
    qiv::GameContext* play = running();
    play->update();
    ASSERT_NE(play->inGameMenu_->xmlMenu_, nullptr);  // "empty_menu"
    play->pause();
    play->update();  // the menu screen switches to the pending menu
    qiv::EntityMenu* menu = play->inGameMenu_->xmlMenu_;
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(play->inGameMenu_->currentMenuName_, "in_game_menu");
    ASSERT_EQ(menu->elements_.size(), 1u);
    EXPECT_EQ(g_soundManager->soundVolume_, 0.0f);
    g_soundManager->soundVolume_ = 1.0f;
    play->resume();
    EXPECT_FALSE(menu->elements_[0]->enabled_);
    EXPECT_EQ(g_soundManager->musicVolume_, 0.0f);
    EXPECT_EQ(g_soundManager->soundVolume_, 1.0f);
    play->pause();
    EXPECT_TRUE(menu->elements_[0]->enabled_);
    EXPECT_EQ(g_soundManager->soundVolume_, 0.0f);
}

TEST_F(PlayScreen, UnloadReleasesTheMenuScreenAndTheIcon) {
    qiv::GameContext* play = running();
    play->enterState(qiv::kContextUnloading);
    play->update();
    EXPECT_EQ(play->state_, qiv::kContextUnloaded);
    EXPECT_EQ(play->inGameMenu_, nullptr);
    EXPECT_EQ(play->butterflyIcon_, nullptr);
}

TEST_F(PlayScreen, ACaughtButterflyCountsAndFlashesTheIcon) {
    qiv::GameContext* play = running();
    play->update();
    EXPECT_EQ(play->countText_, u"0");
    play->onButterflyCaught();
    play->onButterflyCaught();
    EXPECT_EQ(play->caughtCount_, 2);
    EXPECT_EQ(play->shownCount_, 2);
    EXPECT_EQ(play->countText_, u"2");
    EXPECT_EQ(play->butterflyIcon_->flash_, 1.0f);
}

TEST_F(PlayScreen, PickupsInARunRiseInPitchAtTheSoundVolume) {
    g_soundManager->soundVolume_ = 0.4f;
    qiv::GameContext* play = running();
    const float pitches[] = {1.0f,  1.072f, 1.152f, 1.240f, 1.338f, 1.449f, 1.577f,
                             1.729f, 1.915f, 2.155f, 2.492f, 3.070f, 3.070f};
    for (float want : pitches) {
        const int i = play->pickupIndex_;
        play->playPickupSound();
        sf::Sound* v = play->pickupSounds_[i].voice();
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(v->getPitch(), want, 2e-3f);
        EXPECT_FLOAT_EQ(v->getVolume(), 40.0f);
        g_gameTime += 100;
    }
    EXPECT_EQ(play->pickupIndex_, 11);
    g_gameTime = play->lastPickupTime_ + 2000;  // still the same run
    play->playPickupSound();
    EXPECT_EQ(play->pickupIndex_, 11);
    g_gameTime = play->lastPickupTime_ + 2001;
    play->playPickupSound();
    EXPECT_EQ(play->pickupIndex_, 1);
    EXPECT_FLOAT_EQ(play->pickupSounds_[0].voice()->getPitch(), 1.0f);
}

TEST_F(PlayScreen, PickupsWithoutASoundStillAdvance) {
    closeArchive();
    useArchiveImage(datakit::ZipWriter().bytes());
    auto* play = new qiv::GameContext(1, false);
    g_contextManager->current_ = play;
    play->playPickupSound();
    EXPECT_EQ(play->pickupIndex_, 1);
    EXPECT_EQ(play->lastPickupTime_, g_gameTime);
}

}  // namespace
