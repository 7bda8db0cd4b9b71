/*
 * Draws one fixed picture around the screen's centre and notes the last two touch points until a
 * release sets done_.
 */
#include "menu/menu_temp.h"

#include "data/clock_and_input.h"
#include "render/matrix4.h"
#include "render/sprite_batch.h"

namespace qiv {

// Member initialisers run before this body, so imageName_ is already filled although it is
// declared after texture_.
Menu_Temp::Menu_Temp() { texture_ = loadTexture(imageName_); }

void Menu_Temp::touchBegan(float x, float y) {
    downTime_ = g_gameTime;
    lastX_ = x;
    lastY_ = y;
    previousX_ = touchX_;
    previousY_ = touchY_;
    touchX_ = static_cast<int>(x);
    touchY_ = static_cast<int>(y);
    dragging_ = true;
}

void Menu_Temp::touchEnded(float x, float y) {
    previousX_ = touchX_;
    previousY_ = touchY_;
    touchX_ = static_cast<int>(x);
    touchY_ = static_cast<int>(y);
    dragging_ = false;
    done_ = true;
}

void Menu_Temp::draw() {
    Matrix4 m;
    drawTexturedRectAt(m, 0, 0, 480, 320, texture_,
                       Vector3(static_cast<float>(centerX_), static_cast<float>(centerY_), 0.0f));
}

}  // namespace qiv
