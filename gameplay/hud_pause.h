#pragma once
// The pause button of the play screen; shown only while its touch is enabled.
#include <cstdint>
#include <memory>

#include "gameplay/hud_element.h"
#include "render/sprite.h"

namespace qiv {

class hudPause : public hudElement {
public:
    explicit hudPause(Sprite* sprite);

    void place(int x, int y, int width, int height, int spriteX, int spriteY);
    void touchBegan(float x, float y) override;
    void touchEnded(float x, float y) override;
    void draw() override;

    int touchPoint_[2] = {0, 0};
    int previousTouchPoint_[2] = {0, 0};
    int homePosition_[2] = {0, 0};
    std::uint8_t pressed_ = 0;
    std::unique_ptr<Sprite> sprite_;
};

}  // namespace qiv
