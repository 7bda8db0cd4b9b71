/*
 * A button that flips a value between 0 and 1 and shows one of two pictures for it. The value is
 * read from the user data at construction and written back only by the destructor, so until then a
 * change lives in value_ alone.
 */
#include "menu/menu_check_box.h"

#include "data/user_data.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace qiv {

namespace {

Sprite* statePicture(const std::string& image) {
    Sprite* s = new Sprite(loadTexture(image), false, Matrix4());
    s->batched_ = 1;
    s->batchFlags_ |= 7;
    return s;
}

std::int32_t toggled(std::int32_t v) { return v == 0 ? 1 : 0; }

}  // namespace

// The false means no arming, so the first release already presses.
MenuCheckBox::MenuCheckBox(EntityMenu* owner, const MenuCheckBoxRecord& record)
    : MenuButtonElement(owner, record.button, false), settingsKey_(record.settingsKey) {
    offPicture_ = statePicture(record.imageOff);
    onPicture_ = statePicture(record.imageOn);
    if (g_userData) value_ = g_userData->intMap[UserData::hashKey(settingsKey_.c_str())];
}

MenuCheckBox::~MenuCheckBox() {
    delete offPicture_;
    delete onPicture_;
    if (g_userData) g_userData->intMap[UserData::hashKey(settingsKey_.c_str())] = value_;
}

void MenuCheckBox::draw() {
    MenuButtonElement::draw();
    Sprite* shown = value_ != 0 ? onPicture_ : offPicture_;
    Sprite* other = value_ != 0 ? offPicture_ : onPicture_;
    const float cx = static_cast<float>(centerX_);
    const float cy = static_cast<float>(centerY_);
    // The picture's right edge meets the touch rectangle's, centred vertically.
    shown->setPosition(Vector3(cx + static_cast<float>(touchWidth_ / 2) - shown->srcRight_ / 2.0f, cy, 0.0f));
    shown->draw();
    // The other state's picture is drawn too, at the negated centre: (-300, -200) for a box at
    // (300, 200).
    other->setPosition(Vector3(-cx, -cy, 0.0f));
    other->draw();
}

void MenuCheckBox::activate() {
    // Flipped before the commands run, so they find the new value. A last result of 0 flips it
    // back; without commands an allowed action gives 1, and the change stays.
    value_ = toggled(value_);
    MenuButtonElement::activate();
    if (lastResult_ == 0) value_ = toggled(value_);
}

}  // namespace qiv
