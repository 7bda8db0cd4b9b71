#pragma once
// A pulsing title text with a few butterflies flying over the menu.
#include <vector>

#include "menu/menu_text_element.h"

class ButterflyEntity;

namespace qiv {

class MenuTitleTextElement : public MenuTextElement {
public:
    MenuTitleTextElement(EntityMenu* owner, const MenuTextRecord& record);
    ~MenuTitleTextElement() override;

    void update() override;
    void draw() override;

    std::vector<ButterflyEntity*> butterflies_;

private:
    void deleteButterflies();
};

}  // namespace qiv
