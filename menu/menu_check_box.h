#pragma once
// A button that shows one of two state pictures and keeps an on/off value in the settings store.
#include <cstdint>
#include <string>

#include "menu/menu_button_element.h"

class Sprite;

namespace qiv {

class MenuCheckBox : public MenuButtonElement {
public:
    MenuCheckBox(EntityMenu* owner, const MenuCheckBoxRecord& record);
    // Stores the value in the settings store.
    ~MenuCheckBox() override;

    void draw() override;
    // Toggles, runs the commands, and toggles back when they answered 0.
    void activate() override;

    std::int32_t value_ = 0;
    std::string settingsKey_;
    Sprite* offPicture_ = nullptr;
    Sprite* onPicture_ = nullptr;
};

}  // namespace qiv
