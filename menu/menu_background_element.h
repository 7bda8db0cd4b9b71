#pragma once
// A full-screen picture that fades in and out over a number of drawn frames.
#include <cstdint>

#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/texture.h"

namespace qiv {

class MenuBackgroundElement : public MenuElement {
public:
    MenuBackgroundElement(EntityMenu* owner, const MenuBackgroundRecord& record);

    void draw() override;
    // The alpha of frame f.
    float alpha() const;

    TextureHandle texture_;
    std::int32_t duration_ = 0;
    std::int32_t fade_ = 0;
    std::int32_t frameCounter_ = 0;  // drawn frames; stops at the largest value
    std::int32_t mode_ = 0;
};

}  // namespace qiv
