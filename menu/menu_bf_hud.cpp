/*
 * Treats a picture and three counters as one panel that is drawn and moved together. Whoever wants
 * the slide sets slideRemaining_, and update then moves the panel a little each tick while the
 * counters keep running.
 */
#include "menu/menu_bf_hud.h"

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "menu/menu_bf_text_element.h"
#include "menu/menu_sprite_element.h"

namespace qiv {

MenuBFHUD::MenuBFHUD(EntityMenu* owner, const MenuBFHUDRecord& record, bool startHidden) : MenuElement(owner, 0) {
    // The reader keeps such records out; a record made in memory is refused the same way.
    if (record.pictures.size() < 1 || record.texts.size() < 3) throw FS::kInvalidData;
    const MenuClippedSpriteRecord& p = record.pictures[0];
    shownX_ = static_cast<float>(p.sprite.x);
    hiddenX_ = static_cast<float>(p.sprite.x - p.sprite.width);
    // A constructor that throws gets no destructor call, so the parts are freed here; those not
    // yet built are null, which delete accepts.
    try {
        picture_ = new MenuClippedSprite(owner, p);
        for (int i = 0; i < 3; ++i) texts_[i] = new MenuBFTextElement(owner, record.texts[i]);
    } catch (...) {
        delete picture_;
        for (MenuBFTextElement* t : texts_) delete t;
        throw;
    }
    if (startHidden) translate(hiddenX_ - shownX_, 0.0f);
}

MenuBFHUD::~MenuBFHUD() {
    delete picture_;
    for (MenuBFTextElement* t : texts_) delete t;
}

void MenuBFHUD::update() {
    if (slideRemaining_ > 0) {
        // The target is the distance from the hidden place. With a width of 200 and 250 ms left it
        // is 100; only the part beyond slideOffset_ is moved, since translate adds to the
        // position.
        const float target = (shownX_ - hiddenX_) *
                             (1.0f - static_cast<float>(slideRemaining_) / static_cast<float>(kSlideMs));
        translate(target - slideOffset_, 0.0f);
        slideOffset_ = target;
        slideRemaining_ -= g_tickLength;
        if (slideRemaining_ < 0) slideRemaining_ = 0;
    }
    for (MenuBFTextElement* t : texts_) t->update();
}

void MenuBFHUD::draw() {
    picture_->draw();
    for (MenuBFTextElement* t : texts_) t->draw();
}

void MenuBFHUD::translate(float dx, float dy) {
    picture_->translate(dx, dy);
    for (MenuBFTextElement* t : texts_) t->translate(dx, dy);
}

}  // namespace qiv
