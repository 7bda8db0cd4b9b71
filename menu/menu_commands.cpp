// The command table of the menu screen and its handlers.
#include <SFML/Audio/Music.hpp>

#include <cmath>
#include <cstdio>

#include "data/save_game.h"
#include "data/user_data.h"
#include "engine/context_manager.h"
#include "engine/frame_loop.h"
#include "gameplay/game_context.h"
#include "gameplay/sound_button.h"
#include "menu/entity_menu.h"
#include "menu/menu_button_element.h"
#include "menu/menu_context.h"
#include "menu/menu_functor.h"
#include "menu/menu_selection_box_element.h"
#include "render/sound_manager.h"

namespace qiv {

namespace {

using Handler = ClassMenuFunctor<MenuContext>::Handler;

// Each row binds a command name to a member function, and registerCommands gives every row to the
// menu. A handler without a row here is not registered under a name, so a new command needs both
// its declaration in MenuContext and a row.
const struct {
    const char* name;
    Handler handler;
} kCommands[] = {
    {"MainMenu", &MenuContext::mainMenu},
    {"NewAdventureGame", &MenuContext::newAdventureGame},
    {"EnableElement", &MenuContext::enableElement},
    {"DisableElement", &MenuContext::disableElement},
    {"LoadMenu", &MenuContext::loadMenuCommand},
    {"Unpause", &MenuContext::unpause},
    {"SoundVolume", &MenuContext::soundVolume},
    {"MusicVolume", &MenuContext::musicVolume},
    {"SetNextContextMode", &MenuContext::setNextContextMode},
    {"LoadLast", &MenuContext::loadLast},
    {"SetNextContextID", &MenuContext::setNextContextId},
    {"ClearProfile", &MenuContext::clearProfile},
    {"CheckNewPlayer", &MenuContext::checkNewPlayer},
    {"SetDifficulty", &MenuContext::setDifficulty},
    {"RestartLevel", &MenuContext::restartLevel},
    {"QuitGame", &MenuContext::quitGame},
    {"SetBoxSound", &MenuContext::setBoxSound},
    {"WindowedModeToggle", &MenuContext::windowedModeToggle},
};

// Gives null for a null sender as well as for an element of another type, so callers need only one
// test.
MenuButtonElement* asButton(MenuElement* sender) { return dynamic_cast<MenuButtonElement*>(sender); }

// The button's command value at index i, or false when the sender is no button.
bool buttonValue(MenuElement* sender, std::int32_t i, std::int32_t& out) {
    MenuButtonElement* b = asButton(sender);
    // The sign is tested before the cast to an unsigned type. With two values stored, indexes 0
    // and 1 succeed, while 2 and -1 fail and leave out as the caller set it.
    if (!b || i < 0 || static_cast<std::size_t>(i) >= b->commandValues_.size()) return false;
    out = b->commandValues_[static_cast<std::size_t>(i)];
    return true;
}

bool buttonArgument(MenuElement* sender, std::int32_t i, std::string& out) {
    MenuButtonElement* b = asButton(sender);
    // The same rule as in buttonValue, but against the argument list, whose length is checked
    // separately.
    if (!b || i < 0 || static_cast<std::size_t>(i) >= b->commandArguments_.size()) return false;
    out = b->commandArguments_[static_cast<std::size_t>(i)];
    return true;
}

// Null when there is no manager, no current screen or a current screen of another type, so callers
// can use it to ask whether a level is being played.
GameContext* currentPlayScreen() {
    return g_contextManager ? dynamic_cast<GameContext*>(g_contextManager->current_) : nullptr;
}

void makePlayScreenLeave() {
    if (GameContext* g = currentPlayScreen()) g->enterState(kContextWantsToLeave);
}

// Reads (v < 0) or sets the volume; a set value is also kept in the settings under key.
std::int32_t volumeCommand(float& volume, std::int32_t v, const char* key) {
    // The fraction is cut off, not rounded: 0.5 reads as 50 and 0.999 as 99.
    if (v < 0) return static_cast<std::int32_t>(std::trunc(static_cast<double>(volume) * 100.0));
    const float f = static_cast<float>(v) / 100.0f;
    // The volume in use is held between 0 and 1 and the stored percentage is capped to match: 150
    // gives 1.0 here and 100 in the settings.
    volume = f < 0.0f ? 0.0f : f > 1.0f ? 1.0f : f;
    if (g_userData) g_userData->setInt(key, v > 100 ? 100 : v);
    return 0;
}

}  // namespace

// The index picks one of the button's command values, and that value is the element id. A bad
// index, a missing menu or an unknown id changes nothing.
void MenuContext::showElement(MenuElement* sender, std::int32_t index, bool shown) {
    std::int32_t id = 0;
    if (!buttonValue(sender, index, id) || !xmlMenu_) return;
    if (MenuElement* e = xmlMenu_->findElementById(id)) {
        e->setEnabled(shown);
        e->setVisible(shown);
    }
}

// Needs a built menu, since xmlMenu_ is used without a test; showMenu calls it right after
// construction. Each call makes new functors bound to this screen, so every newly built menu gets
// its own set.
void MenuContext::registerCommands() {
    for (const auto& c : kCommands) xmlMenu_->addCommand(c.name, new ClassMenuFunctor<MenuContext>(c.handler, this));
}

// Only asks for the switch. Loading here would delete the menu whose command may still be running,
// so the work waits for the next running update.
std::int32_t MenuContext::mainMenu(MenuElement*, std::int32_t, std::int32_t) {
    requestMenu("main_menu");
    return 1;
}

std::int32_t MenuContext::newAdventureGame(MenuElement*, std::int32_t, std::int32_t) {
    if (xmlMenu_) {
        // The running update sees leave_, passes nextContext on and leaves. It tests leave_ before
        // a pending menu request, so leaving wins when both are set.
        xmlMenu_->leave_ = true;
        xmlMenu_->nextContext = 10;
    }
    std::printf("xmlMenu_->nextContext: %d\n", 10);
    return 1;
}

// The value is an index into the button's command values, not the element id itself; showElement
// looks the id up.
std::int32_t MenuContext::enableElement(MenuElement* sender, std::int32_t value, std::int32_t) {
    showElement(sender, value, true);
    return 1;
}

std::int32_t MenuContext::disableElement(MenuElement* sender, std::int32_t value, std::int32_t) {
    showElement(sender, value, false);
    return 1;
}

std::int32_t MenuContext::loadMenuCommand(MenuElement* sender, std::int32_t value, std::int32_t) {
    std::string name;
    // A button without an argument at this index still answers 1, but no menu is requested.
    if (!buttonArgument(sender, value, name)) return 1;
    if (g_contextManager) g_contextManager->menuName_ = name;
    requestMenu(name);
    return 1;
}

std::int32_t MenuContext::unpause(MenuElement*, std::int32_t, std::int32_t) {
    if (g_contextManager) {
        // During a transition the pause flag and the current screen are left alone. Stopping the
        // music and switching to the empty menu happen in either case.
        if (!g_contextManager->inTransition_) {
            g_contextManager->paused_ = 0;
            // Only a paused screen is resumed: resuming a running one would park it.
            Context* c = g_contextManager->current_;
            if (c && c->state_ == kContextLoaded && c->previousState_ == kContextRunning) c->resume();
        }
        if (g_contextManager->music_) g_contextManager->music_->stop();
    }
    requestMenu("empty_menu");
    return 1;
}

// A negative value asks for the current percentage and any other value sets it. A successful set
// answers 0, as does a missing sound manager.
std::int32_t MenuContext::soundVolume(MenuElement*, std::int32_t value, std::int32_t) {
    if (!g_soundManager) return 0;
    return volumeCommand(g_soundManager->soundVolume_, value, "sound");
}

std::int32_t MenuContext::musicVolume(MenuElement*, std::int32_t value, std::int32_t) {
    if (!g_soundManager) return 0;
    const std::int32_t r = volumeCommand(g_soundManager->musicVolume_, value, "music");
    // Changing the stored volume does not reach music that is already open, so it is passed on
    // here. SFML counts from 0 to 100, so 0.5 becomes 50. A mere reading skips this.
    if (value >= 0 && g_contextManager && g_contextManager->music_)
        g_contextManager->music_->setVolume(g_soundManager->musicVolume_ * 100.0f);
    return r;
}

std::int32_t MenuContext::setNextContextMode(MenuElement* sender, std::int32_t value, std::int32_t) {
    std::int32_t mode = 0;
    // Without a value the play screen and the next mode stay as they are, but the menu is still
    // told to leave below.
    if (buttonValue(sender, value, mode)) {
        makePlayScreenLeave();
        if (g_contextManager) g_contextManager->nextMode_ = mode;
    }
    if (xmlMenu_) xmlMenu_->leave_ = true;
    return 1;
}

// Because loadMenu makes the current name the previous one, using this twice goes back and forth:
// from B it returns to A, and then from A to B.
std::int32_t MenuContext::loadLast(MenuElement*, std::int32_t, std::int32_t) {
    requestMenu(previousMenuName_);
    return 1;
}

// Sets the destination without leaving; something else must set leave_. The id is kept in the menu
// object, so switching to another menu first loses it.
std::int32_t MenuContext::setNextContextId(MenuElement* sender, std::int32_t value, std::int32_t) {
    std::int32_t id = 0;
    if (buttonValue(sender, value, id) && xmlMenu_) xmlMenu_->nextContext = id;
    return 1;
}

std::int32_t MenuContext::clearProfile(MenuElement*, std::int32_t, std::int32_t) {
    clearSaveGame();
    return 1;
}

// The answer is the result of the check itself, unlike most handlers here, which answer 1 whatever
// happened.
std::int32_t MenuContext::checkNewPlayer(MenuElement*, std::int32_t, std::int32_t) {
    return g_saveGame.newPlayer_ ? 1 : 0;
}

std::int32_t MenuContext::setDifficulty(MenuElement* sender, std::int32_t value, std::int32_t) {
    std::int32_t difficulty = 0;
    // Without a value neither the play screen nor the difficulty is touched.
    if (!buttonValue(sender, value, difficulty)) return 1;
    makePlayScreenLeave();
    g_difficulty = difficulty;
    return 1;
}

std::int32_t MenuContext::restartLevel(MenuElement*, std::int32_t, std::int32_t) {
    // One player is the default and also applies when no play screen is current; then only the
    // mode and the leave flag are set.
    std::int32_t mode = kNextOnePlayerLevel;
    if (GameContext* g = currentPlayScreen()) {
        g->enterState(kContextWantsToLeave);
        // The play screen's own seed is handed on as its next context.
        g->setNextContext(g->getSeed());
        // A two-player level restarts for two players.
        if (g->playMode_ == 1) mode = kNextTwoPlayerLevel;
    }
    if (g_contextManager) g_contextManager->nextMode_ = mode;
    if (xmlMenu_) xmlMenu_->leave_ = true;
    return 1;
}

// Only raises a flag, so the handler returns normally to whoever ran the command.
std::int32_t MenuContext::quitGame(MenuElement*, std::int32_t, std::int32_t) {
    g_quitRequested = 1;
    return 1;
}

std::int32_t MenuContext::setBoxSound(MenuElement* sender, std::int32_t value, std::int32_t) {
    std::int32_t id = 0;
    std::string sound;
    // One index reads both lists: with index 0, the first value is the id of the box and the first
    // argument is its sound.
    if (!buttonValue(sender, value, id) || !buttonArgument(sender, value, sound) || !xmlMenu_) return 1;
    // An unknown id and an element of another type both end as null here and are ignored.
    if (auto* box = dynamic_cast<MenuSelectionBoxElement*>(xmlMenu_->findElementById(id)))
        box->previewSound_.load(sound.c_str());
    return 1;
}

// Passes on whether the toggle worked. An answer of 0 makes a check box that runs this command
// flip back.
std::int32_t MenuContext::windowedModeToggle(MenuElement*, std::int32_t, std::int32_t) {
    return toggleFullscreen() ? 1 : 0;
}

}  // namespace qiv
