/*
 * Runs the menu screen as a small state machine driven by update: loading builds the menu, running
 * watches it for a wish to leave or a requested switch, and unloading deletes it. What is shown is
 * either an EntityMenu built from a file or the start screen when the path is empty. loadMenu
 * works out the path, and showMenu builds from it. Command handlers only leave requests in the
 * shared fields, which the next running update carries out.
 */
#include "menu/menu_context.h"

#include <cstdio>
#include <exception>

#include "engine/context_manager.h"
#include "menu/entity_menu.h"
#include "menu/menu_temp.h"
#include "render/sound_manager.h"

namespace qiv {

namespace {
const char kMenuFolder[] = "game/data/compress/xml_bin/";
const char kMenuMusic[] = "game/data/audio/music/menu_music.mp3";

// The screen runs on without the menu; the line says which file and why.
void reportFailure(const std::string& path, const char* reason) {
    std::printf("Can't load menu '%s': %s\n", path.c_str(), reason);
    std::fflush(stdout);
}
}  // namespace

MenuContext::MenuContext(const std::string& menuName) : Context(0) {
    // Nothing is shown yet, so this only records the names and the path; the menu itself is built
    // in the loading state.
    loadMenu(menuName, false);
    // Every new menu screen starts the menu music from its beginning.
    if (g_contextManager) g_contextManager->playMusic(kMenuMusic);
    enterState(kContextCreated);
    updateCounter_ = 0;
    drawKind_ = kDrawMenu;
}

MenuContext::~MenuContext() {
    freeMenu();
    if (g_soundManager) g_soundManager->releaseUnusedBuffers();
}

void MenuContext::freeMenu() {
    // The close commands run inside the delete, while xmlMenu_ still names the whole menu.
    delete xmlMenu_;
    // Clearing both pointers lets this run again without harm, as when the destructor follows an
    // unload.
    xmlMenu_ = nullptr;
    delete startScreen_;
    startScreen_ = nullptr;
}

// Only one request is held: a second one before the next running update replaces the first.
void MenuContext::requestMenu(const std::string& name) {
    pendingMenuName_ = name;
    pending_ = true;
}

void MenuContext::showStartScreen() {
    startScreen_ = new Menu_Temp;
    startScreen_->setTouchArea(0, 0, 1024, 768);
    startScreen_->setTouchEnabled(1);
}

void MenuContext::showMenu(bool requireArming) {
    if (menuPath_.empty()) {
        showStartScreen();
        return;
    }
    try {
        // If the constructor throws, the assignment never happens and xmlMenu_ stays null, which
        // the rest of the class accepts.
        xmlMenu_ = new EntityMenu(menuPath_, requireArming, this);
    } catch (const char* reason) {
        reportFailure(menuPath_, reason);
        return;
    } catch (const std::exception& e) {
        reportFailure(menuPath_, e.what());
        return;
    }
    // The open commands are run by name and their handlers use xmlMenu_, so the pointer must be
    // set and the commands registered first.
    registerCommands();
    xmlMenu_->runOpenCommands();
}

void MenuContext::loadMenu(const std::string& name, bool requireArming) {
    previousMenuName_ = currentMenuName_;
    currentMenuName_ = name;
    // Must be read before freeMenu clears both pointers.
    const bool wasShowing = xmlMenu_ || startScreen_;
    freeMenu();
    // The name main_menu becomes game/data/compress/xml_bin/main_menu.bin.
    menuPath_ = name.empty() ? std::string() : kMenuFolder + name + ".bin";
    if (wasShowing) showMenu(requireArming);
}

void MenuContext::finishStep(int state) {
    enterState(state);
    updateCounter_ = 0;
    // Step 4 matches no working case in stepLoad or stepUnload, so both do nothing until loadStep_
    // is set lower again.
    loadStep_ = 4;
}

// Takes two updates: at counter 0 it builds and answers false, stepLoad raises the counter to 1,
// and the next call answers true.
bool MenuContext::buildMenu() {
    if (state_ != kContextLoading) return false;
    if (updateCounter_ == 0) {
        showMenu(false);
        return false;
    }
    return updateCounter_ == 1;
}

// The same two-update pattern as buildMenu, with stepUnload raising the counter.
bool MenuContext::releaseMenu() {
    if (state_ != kContextUnloading) return false;
    if (updateCounter_ == 0) {
        freeMenu();
        return false;
    }
    return updateCounter_ == 1;
}

void MenuContext::stepLoad() {
    switch (loadStep_) {
    case 0:
        if (buildMenu())
            finishStep(kContextLoaded);
        else
            ++updateCounter_;
        break;
    case 1:
    case 2:
    case 3: finishStep(kContextLoaded); break;
    default: break;
    }
}

void MenuContext::stepUnload() {
    switch (loadStep_) {
    case 0:
        if (releaseMenu())
            finishStep(kContextUnloaded);
        else
            ++updateCounter_;
        break;
    case 1:
    case 2:
    case 3: finishStep(kContextUnloaded); break;
    default: break;
    }
}

void MenuContext::update() {
    if (state_ == kContextLoading) {
        stepLoad();
    } else if (state_ == kContextUnloading) {
        stepUnload();
    } else if (state_ == kContextRunning) {
        if (xmlMenu_) {
            if (xmlMenu_->leave_) {
                setNextContext(xmlMenu_->nextContext);
                enterState(kContextWantsToLeave);
            } else if (pending_) {
                loadMenu(pendingMenuName_, requireArming_);
                // Cleared after the switch, so a request made by the new menu's open commands is
                // dropped.
                pending_ = false;
            }
            particlePool_.update(0.008f);
        } else if (startScreen_ && startScreen_->done_) {
            setNextContext(1);
            enterState(kContextWantsToLeave);
        }
    }
    // Runs in every state, and tests again because the switch above may have replaced the menu or
    // left none.
    if (xmlMenu_) xmlMenu_->update();
}

void MenuContext::render() {
    if (state_ != kContextRunning) return;
    if (xmlMenu_)
        xmlMenu_->draw();
    else if (startScreen_)
        startScreen_->draw();
    particlePool_.render();
}

}  // namespace qiv
