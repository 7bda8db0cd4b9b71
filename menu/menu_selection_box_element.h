#pragma once
// The pop-up of the level tree that presents one level before it starts: a panel, the
// level's title picture, the player's best percentage and the box's buttons. While shown it
// covers the screen, loops the level's preview instead of the menu music, and a touch
// outside its buttons closes it. Showing and hiding fade over 500 ms.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/touch_registry.h"
#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/sound.h"

class RasterFont;
class Sprite;

namespace qiv {

class MenuButtonElement;
class MenuSpriteElement;

class MenuSelectionBoxElement : public MenuElement, public ITouchable {
public:
    static constexpr std::int32_t kFadeMs = 500;
    static constexpr std::int32_t kTouchPriority = 3000;
    // Index of the "Best" label in the language's text table.
    static constexpr int kBestTextIndex = 123;

    MenuSelectionBoxElement(EntityMenu* owner, const MenuSelectionBoxRecord& record);
    ~MenuSelectionBoxElement() override;

    void onTouchDown(float x, float y) override;
    // True opens the box, false closes it.
    void setEnabled(bool enabled) override;
    void update() override;
    void draw() override;

    void touchBegan(float x, float y) override { onTouchDown(x, y); }
    void setTouchEnabled(std::uint8_t enabled) override { setEnabled(enabled != 0); }

    // The level the owning menu will start, when it is one of levels.bin.
    int chosenLevel() const;

    bool shown_ = false;
    bool hiding_ = false;
    std::int32_t fadeRemaining_ = 0;
    std::vector<MenuButtonElement*> buttons_;
    MenuSpriteElement* panel_ = nullptr;
    float alpha_ = 1.0f;
    std::vector<Sprite*> levelPictures_;
    Sound previewSound_;  // loaded by "SetBoxSound"
    std::vector<std::u16string> levelTexts_;
    RasterFont* font_ = nullptr;
};

}  // namespace qiv
