#pragma once
// What the menu benchmarks need around their menus: a GL context, the sprite batch, an empty
// touch registry and the English texts; on leaving, the registry emptied and the archive closed.
#include <SFML/Window/Context.hpp>

#include <memory>

#include "data/archive.h"
#include "data/localization_manager.h"
#include "engine/touch_registry.h"
#include "render/sprite_batch.h"

namespace benchmenu {

class MenuScene {
public:
    MenuScene() {
        g_spriteBatch = batch_.get();
        resetTouchRegistry();
        LocalizationManager::getInstance()->loadLanguage(0);
    }
    ~MenuScene() {
        clearTouchRegistry();
        g_spriteBatch = nullptr;
        closeArchive();
    }
    MenuScene(const MenuScene&) = delete;
    MenuScene& operator=(const MenuScene&) = delete;

private:
    sf::Context context_;
    std::unique_ptr<SpriteBatch> batch_ = std::make_unique<SpriteBatch>();
};

}  // namespace benchmenu
