#pragma once
// The clickable element: an optional picture and label, a touch rectangle, a press
// animation and sound, and a list of named commands run through its loaded menu.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/touch_registry.h"
#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/sound.h"

namespace qiv {

class MenuSpriteElement;
class MenuTextElement;

class MenuButtonElement : public MenuElement, public ITouchable {
public:
    MenuButtonElement(EntityMenu* owner, const MenuButtonRecord& record, bool requireArming);
    ~MenuButtonElement() override;

    void onTouchUp(float x, float y) override;
    void onTouchDown(float x, float y) override;
    void setEnabled(bool enabled) override;
    void update() override;
    void draw() override;
    bool isIdle() override;
    void translate(float dx, float dy) override;
    virtual void activate();

    void touchEnded(float x, float y) override { onTouchUp(x, y); }
    void touchBegan(float x, float y) override { onTouchDown(x, y); }
    void setTouchEnabled(std::uint8_t enabled) override { setEnabled(enabled != 0); }

    void press();
    // Clears pressed and activates once the press animation has finished.
    void activateWhenIdle();

    MenuSpriteElement* sprite_ = nullptr;
    std::int32_t lastResult_ = 0;
    MenuTextElement* text_ = nullptr;
    std::vector<std::string> commandNames_;
    std::vector<std::string> commandArguments_;
    std::vector<std::int32_t> commandValues_;
    std::vector<std::int32_t> commandConditionals_;
    bool pressed_ = false;
    std::string pressSoundName_;
    bool pressOnDown_ = false;
    Sound pressSound_;
    // Sums of every move, so that moves smaller than a pixel still add up.
    float horizontalOffset_ = 0.0f;
    float verticalOffset_ = 0.0f;
    int touchLeft_ = 0;
    int touchTop_ = 0;
};

}  // namespace qiv
