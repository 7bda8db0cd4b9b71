#pragma once
// STAND-IN until the play screen lands: the real one replaces this file.
// It loads and unloads in one update each, so a switch to a level never hangs.
#include <string>

#include "engine/context.h"

namespace qiv {

class GameContext : public Context {
public:
    GameContext(int levelId, bool twoPlayer) : Context(levelId), twoPlayer_(twoPlayer) { drawKind_ = kDrawPlayScreen; }

    void setPendingMenu(const char* menuName, bool) override { pendingMenu_ = menuName ? menuName : ""; }
    void update() override {
        if (state_ == kContextLoading) enterState(kContextLoaded);
        else if (state_ == kContextUnloading) enterState(kContextUnloaded);
    }

    bool twoPlayer_ = false;
    std::string pendingMenu_;
};

}  // namespace qiv
