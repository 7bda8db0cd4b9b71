/*
 * Runs a creature card that compares three costs with the savegame's counters, shows or hides
 * pictures to match, and moves the creature in and out of the team on touch. The constructor
 * builds the pictures, font and voices, looks up the costs in the creature list and calls
 * refreshCost(), which sets the flags cantAfford_ and selected_ that later touches rely on.
 * update() turns the remaining fade time into one alpha for the pictures, and draw() puts the cost
 * texts over them.
 */
#include "menu/menu_wobblom_button_element.h"

#include <cmath>
#include <cstdio>

#include "data/clock_and_input.h"
#include "data/reader.h"
#include "data/save_game.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/menu_sprite_element.h"
#include "render/drawable.h"
#include "render/raster_font.h"
#include "render/sound.h"
#include "render/sprite_batch.h"
#include "render/utf8.h"

namespace qiv {

namespace {

// Held, drawn, updated and moved in this order of record indices.
constexpr int kPictureOrder[MenuWobblomButtonElement::kPictureCount] = {0, 1, 2, 3, 5, 6, 4};

// Sixteen bytes are enough for the longest value, "-2147483648", which takes eleven characters and
// the terminator.
std::u16string decimal(std::int32_t v) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%d", v);
    return utf8ToWide(buffer);
}

}  // namespace

MenuWobblomButtonElement::MenuWobblomButtonElement(EntityMenu* owner, const MenuWobblomButtonRecord& record,
                                                   bool requireArming)
    : MenuButtonElement(owner, record.button, requireArming), creatureId_(record.creatureId) {
    // A constructor that throws never gets its destructor run, so the catch block has to free
    // whatever was built so far. The pointers start out null, which makes deleting the ones not
    // yet reached harmless.
    try {
        for (int i = 0; i < kPictureCount; ++i) pictures_[i] = new MenuClippedSprite(owner, record.pictures[i]);
        setPictureVisible(kRevealPicture, false);
        font_ = new RasterFont("font_main_wobbloms");
        font_->setAlignment(kAlignLeft);
        {
            FS::ReaderFile file("game/data/compress/xml_bin/wobbloms.bin");
            readWobblomList(creatures_, file);
        }
        // A counter that the creature's record does not name keeps the cost 0. The search does not
        // stop at the first match, so with duplicate ids a later record overwrites the costs of an
        // earlier one.
        for (const WobblomRecord& c : creatures_) {
            if (c.id != creatureId_) continue;
            // Only the three counters exist; other counter numbers are ignored.
            for (const WobblomCost& cost : c.costs)
                if (cost.counter >= 0 && cost.counter <= 2) costs_[cost.counter] = cost.amount;
        }
        // Has to follow the cost lookup and the building of the pictures, since it reads the one
        // and hides some of the other.
        refreshCost();
        for (const std::string& name : record.voices) voices_.push_back(new Sound(("game/data/audio/" + name).c_str()));
    } catch (...) {
        for (MenuClippedSprite*& p : pictures_) {
            delete p;
            p = nullptr;
        }
        delete font_;
        for (Sound* s : voices_) delete s;
        throw;
    }
}

MenuWobblomButtonElement::~MenuWobblomButtonElement() {
    for (MenuClippedSprite* p : pictures_) delete p;
    delete font_;
    for (Sound* s : voices_) delete s;
}

void MenuWobblomButtonElement::setPictureVisible(int index, bool visible) {
    if (MenuClippedSprite* p = pictures_[index]) p->setVisible(visible);
}

void MenuWobblomButtonElement::refreshCost() {
    cantAfford_ = false;
    for (int i = 0; i < 3; ++i) {
        costTexts_[i] = decimal(costs_[i]);
        // Having exactly the cost is enough. With costs 5, 0, 2 and counts 5, 3, 1 only the last
        // counter falls short, and that alone makes the card unaffordable.
        if (g_saveGame.getCount(i) < costs_[i]) cantAfford_ = true;
    }
    if (cantAfford_) {
        setPictureVisible(kAffordablePicture, false);
        setPictureVisible(kSelectedPicture, false);
        return;
    }
    setPictureVisible(kLockPicture, false);
    selected_ = g_saveGame.isInTeam(creatureId_);
    // Hides the picture of the opposite state: a team member loses the affordable picture, any
    // other creature the selected one.
    setPictureVisible(selected_ ? kAffordablePicture : kSelectedPicture, false);
}

// Checks neither the cost nor the team size; onTouchDown() does that before calling. selected_
// must flip last because it chooses the branch.
void MenuWobblomButtonElement::toggleTeam() {
    if (selected_) {
        setPictureVisible(kAffordablePicture, true);
        setPictureVisible(kSelectedPicture, false);
        g_saveGame.removeFromTeam(creatureId_);
    } else {
        setPictureVisible(kAffordablePicture, false);
        setPictureVisible(kSelectedPicture, true);
        g_saveGame.addToTeam(creatureId_);
    }
    selected_ = !selected_;
}

void MenuWobblomButtonElement::fadeIn() {
    fadingIn_ = true;
    fadingOut_ = false;
    if (fadeRemaining_ == 0) fadeRemaining_ = kFadeMs;
}

void MenuWobblomButtonElement::fadeOut() {
    fadingOut_ = true;
    fadingIn_ = false;
    if (fadeRemaining_ == 0) fadeRemaining_ = kFadeMs;
}

void MenuWobblomButtonElement::onTouchDown(float x, float y) {
    if (isTutorialShowing()) return;
    MenuButtonElement::onTouchDown(x, y);
    // The team never loses its last member, and a creature not paid for never joins.
    if (!cantAfford_ && (g_saveGame.team_.size() > 1 || !selected_)) toggleTeam();
    if (!voices_.empty()) {
        // With three voices the cursor runs 0, 1, 2, 0. The check for an empty list also keeps the
        // modulo from dividing by zero.
        voices_[voiceCursor_]->play(false, 100.0f);
        voiceCursor_ = (voiceCursor_ + 1) % voices_.size();
    }
}

void MenuWobblomButtonElement::update() {
    MenuButtonElement::update();
    // Needs no null check, because the constructor either fills every picture slot or throws.
    for (int i : kPictureOrder) pictures_[i]->update();
    // With 500 of 2000 ms left, a fade in gives 0.75 and so alpha 191, a fade out 0.25 and so 63.
    // The flags stay set when the time reaches 0, which keeps a faded-out card at alpha 0.
    float alpha = 1.0f;
    if (fadingIn_)
        alpha = 1.0f - static_cast<float>(fadeRemaining_) / static_cast<float>(kFadeMs);
    else if (fadingOut_)
        alpha = static_cast<float>(fadeRemaining_) / static_cast<float>(kFadeMs);
    const int a = static_cast<int>(std::trunc(alpha * 255.0f));
    for (int i : kPictureOrder)
        if (Drawable* d = pictures_[i]->drawable_) d->setColor(255, 255, 255, a);
    if (fadeRemaining_ != 0) {
        fadeRemaining_ -= g_tickLength;
        // A tick longer than the remaining time would otherwise leave a negative rest and push the
        // alpha outside 0 to 1.
        if (fadeRemaining_ < 0) fadeRemaining_ = 0;
    }
}

void MenuWobblomButtonElement::draw() {
    MenuButtonElement::draw();
    for (int i : kPictureOrder) pictures_[i]->draw();
    if (hideCosts_) return;
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
    // The rows sit at -50, 0 and +50 from the centre. Fades do not reach these texts; hideCosts_
    // is what removes them.
    for (int i = 0; i < 3; ++i)
        font_->draw(centerX_ + 165, centerY_ - 50 + 50 * i, 120, costTexts_[i], 0, nullptr, 0, 3, 0.75f);
}

void MenuWobblomButtonElement::translate(float dx, float dy) {
    MenuButtonElement::translate(dx, dy);
    for (int i : kPictureOrder) pictures_[i]->translate(dx, dy);
}

}  // namespace qiv
