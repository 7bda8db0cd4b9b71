#pragma once
// The butterfly-counter panel: a picture and the three counters; the results screen builds
// it hidden one picture width to the left and slides it in.
#include <cstdint>

#include "menu/menu_description.h"
#include "menu/menu_element.h"

namespace qiv {

class MenuClippedSprite;
class MenuBFTextElement;

class MenuBFHUD : public MenuElement {
public:
    static constexpr std::int32_t kSlideMs = 500;

    // owner may be null (the results screen). The record holds a picture and three texts
    // (the reader rejects others).
    MenuBFHUD(EntityMenu* owner, const MenuBFHUDRecord& record, bool startHidden);
    ~MenuBFHUD() override;

    void update() override;
    void draw() override;
    void translate(float dx, float dy) override;

    MenuClippedSprite* picture_ = nullptr;
    MenuBFTextElement* texts_[3] = {};
    float shownX_ = 0.0f;
    float hiddenX_ = 0.0f;
    std::int32_t slideRemaining_ = 0;  // ms; the results screen sets it to start the slide
    float slideOffset_ = 0.0f;
};

}  // namespace qiv
