#pragma once
// A button drawn as a 3D door that swings open when touched and runs its commands once it
// has opened; until the profile's first door has been opened a glow pulses around it.
#include <cstdint>

#include "menu/menu_button_element.h"
#include "render/vector3.h"

class Model;

namespace qiv {

class MenuDoorElement : public MenuButtonElement {
public:
    static constexpr std::int32_t kOpenMs = 1200;

    MenuDoorElement(EntityMenu* owner, const MenuDoorRecord& record);
    ~MenuDoorElement() override;

    void onTouchDown(float x, float y) override;
    void update() override;
    void draw() override;
    bool isIdle() override;
    void translate(float dx, float dy) override;

    void touchBegan(float x, float y) override { onTouchDown(x, y); }

    Model* model_ = nullptr;
    Vector3 position_;
    float angle_ = 0.0f;  // degrees
    std::int32_t openTimer_ = -1;  // ms since the touch, -1 while closed
};

}  // namespace qiv
