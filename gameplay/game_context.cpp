#include "gameplay/game_context.h"

#include <SFML/Audio/Music.hpp>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "data/clock_and_input.h"
#include "engine/context_manager.h"
#include "engine/game.h"
#include "gameplay/butterfly_entity.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_element.h"
#include "render/sound_manager.h"

namespace qiv {

namespace {
const char kPickupSound[] = "game/data/audio/sounds/get_butterfly.ogg";
const char kIconModel[] = "game/data/compress/xml_bin/butterfly01.bin";
const char kEmptyMenu[] = "empty_menu";
constexpr std::uint32_t kPickupRunMs = 2000;

void stopManagerMusic() {
    if (g_contextManager && g_contextManager->music_) g_contextManager->music_->stop();
}
}  // namespace

GameContext::GameContext(int levelId, bool twoPlayer) : Context(levelId), twoPlayer_(twoPlayer) {
    drawKind_ = kDrawPlayScreen;
    enterState(kContextCreated);
    updateCounter_ = 0;
    stopManagerMusic();  // the menu music ends with the menus
    for (Sound& s : pickupSounds_) s.load(kPickupSound);
}

GameContext::~GameContext() {
    releaseScene();
    if (g_soundManager) g_soundManager->releaseUnusedBuffers();
    resetScreenShake();
}

void GameContext::setPendingMenu(const char* menuName, bool requireArming) {
    pendingMenu_ = menuName ? menuName : "";
    if (inGameMenu_) inGameMenu_->requireArming_ = requireArming;
}

void GameContext::buildScene() {
    inGameMenu_ = new MenuContext(kEmptyMenu);
    inGameMenu_->pendingMenuName_ = kEmptyMenu;
    inGameMenu_->pending_ = true;
    stopManagerMusic();  // the menu screen started it again
    inGameMenu_->loadStep_ = 0;
    inGameMenu_->enterState(kContextLoading);
    try {
        butterflyIcon_ = new StaticButterflyEntity(kIconModel);
        butterflyIcon_->setPosition(Vector3(313.0f, 50.0f + (twoPlayer_ ? 359.0f : 0.0f), 0.0f));
    } catch (const char* reason) {
        // The level runs on without its icon.
        std::printf("Can't build the butterfly icon from '%s': %s\n", kIconModel, reason);
        std::fflush(stdout);
    }
}

void GameContext::releaseScene() {
    delete butterflyIcon_;
    butterflyIcon_ = nullptr;
    delete inGameMenu_;
    inGameMenu_ = nullptr;
}

void GameContext::pause() {
    enterState(kContextLoaded);
    if (!inGameMenu_) return;
    inGameMenu_->pendingMenuName_ = pendingMenu_;
    inGameMenu_->pending_ = true;
    if (EntityMenu* menu = inGameMenu_->xmlMenu_) {
        for (MenuElement* e : menu->elements_) e->setEnabled(true);
        menu->runOpenCommands();
    }
}

void GameContext::resume() {
    std::swap(state_, previousState_);
    if (!inGameMenu_) return;
    if (EntityMenu* menu = inGameMenu_->xmlMenu_) {
        for (MenuElement* e : menu->elements_) e->setEnabled(false);
        menu->runCloseCommands();
    }
}

void GameContext::update() {
    switch (state_) {
    case kContextLoading:
        buildScene();
        enterState(kContextLoaded);
        break;
    case kContextUnloading:
        releaseScene();
        enterState(kContextUnloaded);
        break;
    case kContextLoaded:
        if (!inGameMenu_) break;
        inGameMenu_->update();
        if (inGameMenu_->state_ == kContextLoaded) inGameMenu_->enterState(kContextRunning);
        break;
    case kContextRunning:
        tick();
        if (inGameMenu_) inGameMenu_->update();
        break;
    default: break;
    }
}

void GameContext::tick() {
    particlePool_.update(0.008f);
    if (butterflyIcon_) butterflyIcon_->update();
    if (caughtCount_ != shownCount_) showCount();
}

void GameContext::draw() {
    if (state_ != kContextLoaded && state_ != kContextRunning) return;
    particlePool_.render();
    if (butterflyIcon_) butterflyIcon_->draw();
    if (inGameMenu_) inGameMenu_->render();
}

void GameContext::showCount() {
    const std::string n = std::to_string(caughtCount_);
    countText_.assign(n.begin(), n.end());
    shownCount_ = caughtCount_;
}

void GameContext::onButterflyCaught() {
    ++caughtCount_;
    if (butterflyIcon_) butterflyIcon_->flash_ = 1.0f;
    showCount();
}

void GameContext::playPickupSound() {
    if (g_gameTime - lastPickupTime_ > kPickupRunMs) pickupIndex_ = 0;
    const int i = pickupIndex_;
    // At the sound volume, as every ordinary effect.
    Sound& s = pickupSounds_[i];
    s.play(false, 1.0f);
    if (sf::Sound* v = s.voice()) {
        const float pitch = 1.0f + std::log(1.0f - static_cast<float>(i) / 12.0f) / std::log(0.30102f);
        v->setPitch(pitch);
    }
    if (++pickupIndex_ == kPickupSoundCount) pickupIndex_ = kPickupSoundCount - 1;
    lastPickupTime_ = g_gameTime;
}

}  // namespace qiv
