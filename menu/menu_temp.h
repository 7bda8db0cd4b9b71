#pragma once
// The placeholder start screen shown for an empty menu name; it ends at the first release.
#include <string>

#include "engine/touch_registry.h"
#include "render/texture.h"

namespace qiv {

class Menu_Temp : public ITouchable {
public:
    Menu_Temp();
    ~Menu_Temp() override = default;

    void touchEnded(float x, float y) override;
    void touchBegan(float x, float y) override;
    virtual void reserved() {}
    void draw();

    bool done_ = false;
    TextureHandle texture_;
    int touchX_ = 0, touchY_ = 0;
    int previousX_ = 0, previousY_ = 0;
    bool dragging_ = false;
    std::string imageName_ = "game/data/images/menus/StartScreen.png";
};

}  // namespace qiv
