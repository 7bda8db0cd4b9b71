#pragma once
// A column of localised lines, each in its own font, scrolling up the screen with a picture;
// once the last line has left the screen a closing line pulses in the middle.
#include <string>
#include <vector>

#include "menu/menu_description.h"
#include "menu/menu_element.h"

class RasterFont;

namespace qiv {

class MenuSpriteElement;

class MenuCreditsElement : public MenuElement {
public:
    // Index of the closing line in the language's text table.
    static constexpr int kEndTextIndex = 46;

    MenuCreditsElement(EntityMenu* owner, const MenuCreditsRecord& record);
    ~MenuCreditsElement() override;

    void update() override;
    void draw() override;

    // The font of line i, or null when its index names none.
    RasterFont* lineFont(std::size_t i) const;

    std::string endText_;
    MenuCreditsRecord record_;
    std::vector<RasterFont*> fonts_;
    float scrollPosition_ = 768.0f;
    float speed_ = 0.0f;  // pixels per tick
    std::vector<float> linePositions_;
    MenuSpriteElement* picture_ = nullptr;
    std::vector<std::u16string> lineTexts_;
};

}  // namespace qiv
