#pragma once
// Picture elements: a static or animated picture, a picture cut out of a larger texture,
// a bobbing picture, and two kinds that are built but never drawn.
#include <cstdint>
#include <string>

#include "menu/menu_description.h"
#include "menu/menu_element.h"
#include "render/vector3.h"

class Drawable;

namespace qiv {

// The image name with "%%" made "%" and the first "%l" made the language code.
std::string substituteLanguage(const std::string& image);

class MenuSpriteElement : public MenuElement {
public:
    MenuSpriteElement(EntityMenu* owner, const MenuSpriteRecord& record);
    ~MenuSpriteElement() override;

    void setVisible(bool visible) override;
    void draw() override;
    void translate(float dx, float dy) override;

    Drawable* drawable_ = nullptr;  // a Sprite or an AESprite
    std::uint32_t renderFlags_ = 0;
};

class MenuClippedSprite : public MenuSpriteElement {
public:
    MenuClippedSprite(EntityMenu* owner, const MenuClippedSpriteRecord& record);
};

class MenuFloatImageElement : public MenuSpriteElement {
public:
    MenuFloatImageElement(EntityMenu* owner, const MenuSpriteRecord& record);
    // Tilts and bobs about the base position; animated pictures stay as they are.
    void update() override;

    Vector3 basePosition_;
};

class MenuMapElement : public MenuSpriteElement {
public:
    using MenuSpriteElement::MenuSpriteElement;
    void draw() override {}

    float value_ = 0.0f;
};

class MenuPlayerAchivements : public MenuSpriteElement {
public:
    MenuPlayerAchivements(EntityMenu* owner, const MenuNamedSpriteRecord& record)
        : MenuSpriteElement(owner, record.sprite), name_(record.name) {}
    void draw() override {}

    std::string name_;
};

}  // namespace qiv
