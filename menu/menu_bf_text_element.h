#pragma once
// One butterfly counter: the savegame's count, counting up to a new target one a tick once a
// delay has passed, with a "+n" that pops in beside it, holds and fades.
#include <cstdint>
#include <string>

#include "menu/menu_description.h"
#include "menu/menu_element.h"

class RasterFont;

namespace qiv {

class MenuBFTextElement : public MenuElement {
public:
    static constexpr std::int32_t kDeltaHoldMs = 2000;

    // owner may be null (the results screen).
    MenuBFTextElement(EntityMenu* owner, const MenuBFTextRecord& record);
    ~MenuBFTextElement() override;

    void update() override;
    void draw() override;
    void translate(float dx, float dy) override;

    // Counts up to value after delay ms; the same target again does nothing.
    void setTarget(std::int32_t value, std::int32_t delayMs);

    float x_ = 0.0f;
    float y_ = 0.0f;
    float scale_ = 1.0f;
    RasterFont* font_ = nullptr;
    std::u16string text_;
    std::u16string deltaText_;
    float width_ = 0.0f;
    std::int32_t shownValue_ = 0;
    std::int32_t target_ = 0;
    std::int32_t countTimer_ = 0;  // ms; negative while the delay runs
    std::int32_t delta_ = 0;
    std::int32_t deltaFadeIn_ = 0;   // 0..255
    std::int32_t deltaFadeOut_ = 0;  // 0..255
    std::int32_t deltaHold_ = 0;     // ms
};

}  // namespace qiv
