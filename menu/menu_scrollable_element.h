#pragma once
// A second loaded menu inside the one that holds it, dragged around within bounds; the
// level tree's position passes from one visit to the next through the savegame.
#include <cstdint>

#include "engine/touch_registry.h"
#include "menu/menu_description.h"
#include "menu/menu_element.h"

namespace qiv {

class MenuContext;

class MenuScrollableElement : public MenuElement, public ITouchable {
public:
    // Menus nested deeper than this fail as damaged data ("Invalid Data").
    static constexpr int kMaxNesting = 8;

    MenuScrollableElement(EntityMenu* owner, const MenuScrollableRecord& record, MenuContext* context);
    // Stores the tree's position in the savegame.
    ~MenuScrollableElement() override;

    void onTouchUp(float x, float y) override;
    void onTouchDown(float x, float y) override;
    void update() override;
    void draw() override;

    void touchEnded(float x, float y) override { onTouchUp(x, y); }
    void touchBegan(float x, float y) override { onTouchDown(x, y); }
    void touchMoved(float x, float y) override { drag(x, y); }

    void drag(float x, float y);

    EntityMenu* nested_ = nullptr;
    std::int32_t minX_ = 0;
    std::int32_t minY_ = 0;
    std::int32_t maxX_ = 0;
    std::int32_t maxY_ = 0;
    float scrollX_ = 0.0f;  // minus the nested menu's offset
    float scrollY_ = 0.0f;
    float previousX_ = 0.0f;
    float previousY_ = 0.0f;
    bool tree_ = false;
};

}  // namespace qiv
