#pragma once
// Shows one tutorial hint once, as soon as no other hint is up.
#include <cstdint>

#include "menu/menu_element.h"

namespace qiv {

class MenuTutorialElement : public MenuElement {
public:
    // The hints the savegame has seen flags for.
    static bool validHint(std::int64_t id) { return id >= 0 && id < 11; }

    MenuTutorialElement(EntityMenu* owner, std::int32_t tutorialId) : MenuElement(owner, 0), tutorialId_(tutorialId) {}

    void update() override;

    std::int32_t tutorialId_;
};

}  // namespace qiv
