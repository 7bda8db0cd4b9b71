#pragma once
// A button that presses itself once its delay has run out.
#include <cstdint>

#include "menu/menu_button_element.h"

namespace qiv {

class MenuTimerElement : public MenuButtonElement {
public:
    MenuTimerElement(EntityMenu* owner, const MenuTimerRecord& record)
        : MenuButtonElement(owner, record.button, true), delay_(record.delay) {}

    void update() override;

    std::int32_t elapsed_ = 0;  // ms; stops at the largest value
    std::int32_t delay_ = 0;
};

}  // namespace qiv
