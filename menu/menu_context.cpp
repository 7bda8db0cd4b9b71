#include "menu/menu_context.h"

#include "engine/context_manager.h"
#include "render/sound_manager.h"

namespace qiv {

namespace {
const char kMenuFolder[] = "game/data/compress/xml_bin/";
const char kMenuMusic[] = "game/data/audio/music/menu_music.mp3";
}  // namespace

MenuContext::MenuContext(const std::string& menuName) : Context(0) {
    loadMenu(menuName, false);
    // Every new menu screen starts the menu music from its beginning.
    if (g_contextManager) g_contextManager->playMusic(kMenuMusic);
    enterState(kContextCreated);
    updateCounter_ = 0;
    drawKind_ = kDrawMenu;
}

MenuContext::~MenuContext() {
    if (g_soundManager) g_soundManager->releaseUnusedBuffers();
}

void MenuContext::loadMenu(const std::string& name, bool requireArming) {
    previousMenuName_ = currentMenuName_;
    currentMenuName_ = name;
    const bool wasShowing = showing();
    built_ = false;
    menuPath_ = name.empty() ? std::string() : kMenuFolder + name + ".bin";
    (void)requireArming;
    if (wasShowing) built_ = true;
}

void MenuContext::finishStep(int state) {
    enterState(state);
    updateCounter_ = 0;
    loadStep_ = 4;
}

bool MenuContext::buildMenu() {
    if (state_ != kContextLoading) return false;
    if (updateCounter_ == 0) {
        built_ = true;
        return false;
    }
    return updateCounter_ == 1;
}

bool MenuContext::releaseMenu() {
    if (state_ != kContextUnloading) return false;
    if (updateCounter_ == 0) {
        built_ = false;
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
    if (state_ == kContextLoading)
        stepLoad();
    else if (state_ == kContextUnloading)
        stepUnload();
    else if (state_ == kContextRunning && showing())
        particlePool_.update(0.008f);
}

void MenuContext::render() {
    if (state_ != kContextRunning) return;
    particlePool_.render();
}

}  // namespace qiv
