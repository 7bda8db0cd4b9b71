/*
 * The base class resolves a text key, owns a font and draws the string; the classes below it
 * inherit all of that but replace draw with an empty body. They still load their font and text and
 * still follow translate, so they cost as much to build as a visible text. What they add is the
 * numbers copied from their records.
 */
#pragma once
// Localised text elements, and the kinds built from text records that never draw.
#include <cstdint>
#include <memory>
#include <string>

#include "menu/menu_description.h"
#include "menu/menu_element.h"

class RasterFont;

namespace qiv {

class MenuTextElement : public MenuElement {
public:
    MenuTextElement(EntityMenu* owner, const MenuTextRecord& record);
    ~MenuTextElement() override;

    void draw() override;
    // Kept fractional, so that small scroll steps add up.
    void translate(float dx, float dy) override;

    std::string textKey_;
    std::string fontName_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float scale_ = 1.0f;
    // The string draw shows. It is separate from textKey_, so changing the key later has no effect
    // on it.
    std::string text_;
    // Owned; created in the constructor and deleted in the destructor.
    RasterFont* font_ = nullptr;
    // Copy of the record's layer, handed to the font as the drawing depth.
    std::int32_t depth_ = 0;
    std::int32_t wrapWidth_ = 0;
    std::int32_t alignment_ = 0;
    std::uint32_t renderFlags_ = 0;
};

// Keeps both of the record's numbers without using them itself.
class MenuHighscoreTable : public MenuTextElement {
public:
    MenuHighscoreTable(EntityMenu* owner, const MenuHighscoreRecord& record)
        : MenuTextElement(owner, record.text), first_(record.first), second_(record.second) {}
    void draw() override {}

    std::int32_t first_;
    std::int32_t second_;
};

class MenuPlayerGoldTextElement : public MenuTextElement {
public:
    using MenuTextElement::MenuTextElement;
    void draw() override {}
};

// Has the same layout as MenuPlayerUpgradeLevel, but is a type of its own.
class MenuPlayerUpgradeCost : public MenuTextElement {
public:
    MenuPlayerUpgradeCost(EntityMenu* owner, const MenuIntTextRecord& record)
        : MenuTextElement(owner, record.text), value_(record.value) {}
    void draw() override {}

    std::int32_t value_;
};

class MenuPlayerUpgradeLevel : public MenuTextElement {
public:
    MenuPlayerUpgradeLevel(EntityMenu* owner, const MenuIntTextRecord& record)
        : MenuTextElement(owner, record.text), value_(record.value) {}
    void draw() override {}

    std::int32_t value_;
};

}  // namespace qiv
