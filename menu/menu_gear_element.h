#pragma once
// A 3D gear that turns when the menu holding it is scrolled, clicking faster the faster it turns.
#include <cstdint>

#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/sound.h"
#include "render/vector3.h"

class Model;

namespace qiv {

class MenuGearElement : public MenuElement {
public:
    MenuGearElement(EntityMenu* owner, const MenuGearRecord& record);
    ~MenuGearElement() override;

    void update() override;
    void draw() override;
    // Turns by -dy / 3 degrees; the gear itself stays in place.
    void translate(float dx, float dy) override;

    Model* model_ = nullptr;
    Vector3 position_;
    float angle_ = 0.0f;  // degrees
    Sound turnSound_;
    std::int32_t soundCooldown_ = 1000;  // ms
};

}  // namespace qiv
