#pragma once
// A button that shows the numbered splash pictures one after the other, each fading in
// and out, and then activates its commands.
#include <cstdint>

#include "menu/menu_button_element.h"

class Sprite;

namespace qiv {

class MenuSplashElement : public MenuButtonElement {
public:
    static constexpr int kImageCount = 10;

    MenuSplashElement(EntityMenu* owner, const MenuSplashRecord& record);
    ~MenuSplashElement() override;

    void update() override;
    void draw() override;

    Sprite* images_[kImageCount] = {};
    std::int32_t imageTime_ = 0;
    std::int32_t fadeTime_ = 0;
    std::int32_t time_ = -1;  // since the current image came up; -1 until the first draw
    std::int32_t current_ = 0;
};

}  // namespace qiv
