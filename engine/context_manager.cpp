/*
 * Switches between screens while keeping at most a current and a next one alive. A screen that
 * wants to leave triggers setupLoad, which builds its successor and puts a transition screen in
 * front. Later updates let the old screen unload and the new one load, ask the transition to
 * finish, and then hand ownership of the new screen to current_. Music is streamed from a buffer
 * held here, so stream and buffer are replaced together.
 */
#include "engine/context_manager.h"
#include "engine/screen_hooks.h"

#include <SFML/Audio/Music.hpp>

#include <algorithm>
#include <cstdio>

#include "data/archive.h"
#include "data/user_data.h"
#include "engine/context.h"
#include "engine/game.h"
#include "engine/touch_registry.h"
#include "engine/transition_screen.h"
#include "render/ae_sprite.h"
#include "render/sprite_batch.h"
#include "render/texture.h"

ContextManager* g_contextManager = nullptr;

namespace {
constexpr int kLoadingTarget = 500;
constexpr int kLoadingTextIndex = 45;
constexpr std::size_t kMenuNameReserve = 50;

// The loading animation on one of the seven backgrounds; null when its file cannot be read,
// and the switch then runs without it.
AESprite* makeLoadingModel() {
    AESprite* model = nullptr;
    try {
        // The constructor reports failure by throwing a C string, which is the one exception type
        // turned into a null model here.
        model = new AESprite("game/data/compress/xml_bin/loading.bin", true);
    } catch (const char*) {
        return nullptr;
    }
    char name[80];
    // The random value stays below 1, so the number runs from 1 to 7: 0.5 gives 4.5, cut to 4.
    std::snprintf(name, sizeof name, "game/data/images/loadscreen/loading_background_0%d",
                  static_cast<int>(randomFloat() * 7.0f + 1.0f));
    model->replaceTexture(loadTexture(name));
    return model;
}
}  // namespace

ContextManager::ContextManager() {
    g_spriteBatch = new SpriteBatch;
    menuName_.reserve(kMenuNameReserve);
}

ContextManager::~ContextManager() {
    clearTouchRegistry();
    delete current_;
    current_ = nullptr;
    delete next_;
    next_ = nullptr;
    delete transitionScreen_;
    transitionScreen_ = nullptr;
    stopMusic();
    delete g_spriteBatch;
    g_spriteBatch = nullptr;
}

qiv::Context* ContextManager::createContext(int mode, int id, const std::string& menuName) {
    const ScreenHooks& hooks = screenHooks();
    return hooks.makeScreen ? hooks.makeScreen(mode, id, menuName) : nullptr;
}

void ContextManager::startSplash() {
    next_ = createContext(kNextMenu, 0, "splash_screen");
    paused_ = 1;
    inTransition_ = 1;
    transitionScreen_ = new TransitionScreen(nullptr, 0, -1);
    next_->loadStep_ = 0;
    next_->enterState(qiv::kContextLoading);
}

// nextMode_ and menuName_ must be set before this runs, since the factory reads both to choose the
// new screen.
void ContextManager::setupLoad(int nextContextId) {
    std::printf("\n\nContextManager::setupLoad(): setupTransition(%d)\n", nextContextId);
    std::fflush(stdout);
    delete transitionScreen_;
    transitionScreen_ = nullptr;
    transitionScreen_ = new TransitionScreen(makeLoadingModel(), kLoadingTarget, kLoadingTextIndex);
    paused_ = 1;
    inTransition_ = 1;
    delete next_;  // none while idle
    next_ = factory_(nextMode_, nextContextId, menuName_);
    // Both screens restart their step counter, one to load and the other to unload. Either pointer
    // can be null, for instance when the factory returns nothing.
    for (qiv::Context* c : {next_, current_}) {
        if (!c) continue;
        c->mode_ = nextMode_;
        c->loadStep_ = 0;
    }
    if (next_) next_->enterState(qiv::kContextLoading);
    if (current_) current_->enterState(qiv::kContextUnloading);
}

void ContextManager::update() {
    if (!inTransition_) {
        if (current_) {
            if (current_->wantsToLeave())
                setupLoad(current_->getNextContext());
            else
                current_->update();
        }
        // A setupLoad made just above sets inTransition_, so the same call goes on to the
        // transition work instead of waiting for the next tick.
        if (!inTransition_) return;
    }
    if (transitionScreen_) {
        transitionScreen_->update();
        // The loading screen must have ended and the new screen must be loaded before the swap.
        // The finish is requested further down, after this test, so the swap happens in a later
        // call at the earliest.
        if (transitionScreen_->done() && next_ && next_->state_ == qiv::kContextLoaded) {
            delete transitionScreen_;
            transitionScreen_ = nullptr;
            delete current_;
            // Ownership moves here. next_ is cleared straight after, so the new screen has one
            // owner and gets no update until the next call.
            current_ = next_;
            next_ = nullptr;
            paused_ = 0;
            inTransition_ = 0;
            current_->enterState(qiv::kContextRunning);
        }
    }
    if (current_ && next_) {
        if (current_->state_ == qiv::kContextUnloaded && next_->state_ == qiv::kContextLoaded) {
            if (transitionScreen_) transitionScreen_->requestFinish();
            return;
        }
        // Whichever screen is ready first keeps getting updates until the other is ready too.
        current_->update();
        next_->update();
    } else if (next_) {
        if (next_->state_ == qiv::kContextLoaded) {
            if (transitionScreen_) transitionScreen_->requestFinish();
        } else {
            next_->update();
        }
    }
}

void ContextManager::pauseCurrent() {
    // paused_ is also set during a switch, so a pause can't disturb the loading states.
    if (inTransition_ || paused_ || !current_) return;
    paused_ = 1;
    current_->pause();
}

void ContextManager::stopMusic() {
    if (music_) {
        // The stream reads from musicData_, so it is stopped and deleted before the bytes are
        // released.
        music_->stop();
        delete music_;
        music_ = nullptr;
    }
    musicData_.clear();
    musicData_.shrink_to_fit();
}

void ContextManager::playMusic(const char* path) {
    std::string name = path ? path : "";
    // Menus name their music ".mp3"; the archive holds the ".ogg" of the same name.
    if (name.size() >= 3) name.replace(name.size() - 3, 3, "ogg");
    stopMusic();
    music_ = new sf::Music;
    music_->setLoop(true);
    // Without user data the music plays at full volume, and stored values outside 0 to 100 are
    // clamped.
    const int volume = g_userData ? g_userData->getInt("music") : 100;
    music_->setVolume(static_cast<float>(std::clamp(volume, 0, 100)));
    // The loader's buffer is shared and lasts until the next file is read, so the stream needs its
    // own copy.
    if (unsigned char* data = loadFile(name.c_str())) musicData_.assign(data, data + g_loadedFile->size);
    if (musicData_.empty() || !music_->openFromMemory(musicData_.data(), musicData_.size())) {
        std::fputs("Failed to open music file.\n", stdout);
        std::fflush(stdout);
        stopMusic();  // nothing plays; the game goes on without music
        return;
    }
    music_->play();
}
