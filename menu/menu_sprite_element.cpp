/*
 * Wraps one drawable, still or animated, as a menu element that owns it and passes visibility,
 * movement and drawing on to it. The record's kind picks the drawable's type in the base
 * constructor, and the derived classes then adjust the finished object, so they first test whether
 * it is a Sprite. The clipped picture narrows the source rectangle once, while the floating one
 * rebuilds its transform on every update.
 */
#include "menu/menu_sprite_element.h"

#include <cmath>

#include "data/clock_and_input.h"
#include "data/localization_manager.h"
#include "render/ae_sprite.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace qiv {

// With language code "en", "title_%l.png" becomes "title_en.png". A single "%" is copied as it is.
std::string substituteLanguage(const std::string& image) {
    std::string out;
    out.reserve(image.size());
    for (std::size_t i = 0; i < image.size(); ++i) {
        out += image[i];
        if (image[i] == '%' && i + 1 < image.size() && image[i + 1] == '%') ++i;
    }
    const std::size_t at = out.find("%l");
    if (at != std::string::npos) out.replace(at, 2, LocalizationManager::languageCode(-1));
    return out;
}

MenuSpriteElement::MenuSpriteElement(EntityMenu* owner, const MenuSpriteRecord& record)
    : MenuElement(owner, record.layer), renderFlags_(record.renderFlags) {
    if (record.kind == 1) {
        AESprite* a = new AESprite(record.image.c_str(), false);
        drawable_ = a;
        // The x given is the picture's centre here, so half the width is taken off: x 512 with
        // width 200 gives 412.
        a->setOffset(Vector3(static_cast<float>(record.x - record.width / 2), static_cast<float>(record.y),
                             static_cast<float>(record.layer)));
        a->setRenderFlags(1);
    } else {
        Sprite* s = new Sprite(loadTexture(substituteLanguage(record.image)), false, Matrix4());
        drawable_ = s;
        s->batched_ = 1;
        s->setPosition(Vector3(static_cast<float>(record.x), static_cast<float>(record.y),
                               static_cast<float>(record.layer)));
        s->batchFlags_ |= record.renderFlags;
        // A negative y scale mirrors the picture top to bottom.
        if (record.flip != 0) s->scale(1.0f, -1.0f, 1.0f);
    }
    drawable_->visible_ = record.visible != 0 ? 1 : 0;
    id_ = record.id;
}

MenuSpriteElement::~MenuSpriteElement() { delete drawable_; }

void MenuSpriteElement::setVisible(bool visible) {
    visible_ = visible;
    if (drawable_) drawable_->visible_ = visible ? 1 : 0;
}

void MenuSpriteElement::draw() {
    if (!drawable_) return;
    drawable_->update();
    drawable_->draw();
}

void MenuSpriteElement::translate(float dx, float dy) {
    if (!drawable_) return;
    const Vector3& p = drawable_->position_;
    drawable_->setPosition(Vector3(p.x + dx, p.y + dy, p.z));
}

MenuClippedSprite::MenuClippedSprite(EntityMenu* owner, const MenuClippedSpriteRecord& record)
    : MenuSpriteElement(owner, record.sprite) {
    // An AESprite has no such source rectangle, so it stays unclipped.
    if (Sprite* s = dynamic_cast<Sprite*>(drawable_)) {
        s->srcLeft_ = static_cast<float>(record.clipLeft);
        s->srcRight_ = static_cast<float>(record.clipRight);
        s->srcTop_ = static_cast<float>(record.clipTop);
        s->srcBottom_ = static_cast<float>(record.clipBottom);
        s->dirty_ = 1;
    }
}

MenuFloatImageElement::MenuFloatImageElement(EntityMenu* owner, const MenuSpriteRecord& record)
    : MenuSpriteElement(owner, record), basePosition_(drawable_->position_) {}

void MenuFloatImageElement::update() {
    Sprite* s = dynamic_cast<Sprite*>(drawable_);
    if (!s) return;
    // One full swing takes 2 * pi * 250, about 1571 ms.
    const float t = static_cast<float>(static_cast<std::uint32_t>(g_gameTime)) / 250.0f;
    const float sn = std::sin(t), cs = std::cos(t);
    const float h = s->srcBottom_ - s->srcTop_;
    // Starting from a clean transform each time keeps the turns from adding up. The turn about y
    // peaks at 15 and the one about x at 7.5, since sin * cos never exceeds one half. A picture
    // 200 high bobs by 5 either way.
    s->resetTransform();
    s->rotateY(15.0f * sn);
    s->rotateX(15.0f * cs * sn);
    s->translate(basePosition_.x, basePosition_.y + h * sn / 40.0f, basePosition_.z);
}

}  // namespace qiv
