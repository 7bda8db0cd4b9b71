/*
 * Plays a row of full-screen pictures and then fires the button's commands. The two halves depend
 * on each other: update only adds up the time, while draw turns that time into an opacity and
 * moves on to the next picture. Once draw has moved current_ past the last slot, update activates
 * the button.
 */
#include "menu/menu_splash_element.h"

#include <cstdio>
#include <limits>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace qiv {

MenuSplashElement::MenuSplashElement(EntityMenu* owner, const MenuSplashRecord& record)
    : MenuButtonElement(owner, record.button, false), imageTime_(record.imageTime), fadeTime_(record.fadeTime) {
    for (int n = 0; n < kImageCount; ++n) {
        char name[64];
        std::snprintf(name, sizeof name, "game/data/splash/%d.png", n);
        // A missing file leaves its slot null, and the later loops skip it.
        if (!loadFile(name)) continue;
        const TextureHandle texture = loadTexture(name);
        Sprite* s = new Sprite(texture, false, Matrix4());
        images_[n] = s;
        s->batched_ = 1;
        // The quad covers the whole power-of-two texture with the image at its top left.
        const float x = static_cast<float>(512 + texture.textureWidth() / 2 - texture.imageWidth() / 2);
        // Centres the image on a 1024 by 768 screen. An image 600 high in a texture 1024 high gets
        // 384 + 512 - 300 = 596, so it spans 84 to 684.
        const float y = static_cast<float>(384 + texture.textureHeight() / 2 - texture.imageHeight() / 2);
        s->setPosition(Vector3(x, y, 18.0f));
        s->batchFlags_ |= 7;
        s->color_[3] = 0;
        s->dirty_ = 1;
    }
    // If the search from 1 finds no picture, this value stays and the first update activates at
    // once.
    current_ = kImageCount;
    for (int n = 1; n < kImageCount; ++n)
        if (images_[n]) {
            current_ = n;
            break;
        }
}

MenuSplashElement::~MenuSplashElement() {
    for (Sprite* s : images_) delete s;
}

void MenuSplashElement::draw() {
    // Time starts with the first draw, so updates made before it do not shorten the first picture.
    if (time_ < 0) time_ = 0;
    float a = imageTime_ == 0 ? 1.0f : 0.0f;
    if (time_ < imageTime_) {
        const float t = static_cast<float>(time_), it = static_cast<float>(imageTime_),
                    ft = static_cast<float>(fadeTime_);
        // With an image time of 3000 and a fade of 500, the opacity is 0.5 at 250, 1 from 500 to
        // 2499 and 0.5 again at 2750.
        if (time_ < fadeTime_)
            a = t / ft;
        else if (time_ < imageTime_ - fadeTime_)
            a = 1.0f;
        else
            a = 1.0f - (t - (it - ft)) / ft;
    }
    if (time_ >= imageTime_) {
        ++current_;
        time_ = 0;
        while (current_ < kImageCount && !images_[current_]) ++current_;
    }
    if (current_ < kImageCount && images_[current_]) {
        images_[current_]->color_[3] = static_cast<int>(a * 255.0f);
        images_[current_]->dirty_ = 1;
    }
    for (Sprite* s : images_)
        if (s) {
            s->update();
            s->draw();
        }
}

void MenuSplashElement::update() {
    // A negative time means not started and is left alone; the upper test keeps the sum from
    // overflowing.
    if (time_ >= 0 && time_ <= std::numeric_limits<std::int32_t>::max() - g_tickLength) time_ += g_tickLength;
    advanceTickCounter();
    if (current_ >= kImageCount) activate();
}

}  // namespace qiv
