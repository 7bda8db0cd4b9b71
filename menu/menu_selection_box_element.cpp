/*
 * Shows a popup for the level chosen in the owning menu, with its picture, best score and buttons,
 * and for an unlocked level a looped preview sound in place of the menu music. setEnabled() opens
 * or closes it and starts a fade, update() runs the fade down and derives alpha_ from it, and
 * draw() applies alpha_. Pictures and score texts are indexed by level number, which chosenLevel()
 * takes from the owner's nextContext.
 */
#include "menu/menu_selection_box_element.h"

#include <SFML/Audio/Music.hpp>

#include <cmath>
#include <cstdio>

#include "data/localization_manager.h"
#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "engine/context_manager.h"
#include "gameplay/level_data.h"
#include "menu/entity_menu.h"
#include "menu/menu_button_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/preview_voice.h"
#include "render/raster_font.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"
#include "render/texture.h"
#include "render/utf8.h"

namespace qiv {

namespace {

sf::Music* menuMusic() { return g_contextManager ? g_contextManager->music_ : nullptr; }

// Truncates, so 0.5 gives 127 and only a full 1.0 gives 255.
int alphaByte(float alpha) { return static_cast<int>(std::trunc(alpha * 255.0f)); }

// "Best: 87.3%", or the number alone when the language has no label.
std::u16string bestText(float best) {
    const char* label = g_localizationManager ? g_localizationManager->textAt(MenuSelectionBoxElement::kBestTextIndex)
                                              : nullptr;
    char buffer[512];
    if (label)
        std::snprintf(buffer, sizeof buffer, "%s: %.1f%%", label, static_cast<double>(best));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f%%", static_cast<double>(best));
    return utf8ToWide(buffer);
}

}  // namespace

MenuSelectionBoxElement::MenuSelectionBoxElement(EntityMenu* owner, const MenuSelectionBoxRecord& record)
    : MenuElement(owner, 0) {
    try {
        for (const MenuButtonRecord& b : record.buttons) {
            buttons_.push_back(new MenuButtonElement(owner, b, true));
            // The box starts closed, and a closed box must not react through its buttons; update()
            // enables them once the fade in has ended.
            buttons_.back()->setEnabled(false);
        }
        panel_ = new MenuSpriteElement(owner, record.sprite);
        id_ = record.id;
        if (TouchRecord* r = touchRecord()) r->priority = kTouchPriority;
        setTouchArea(0, 0, 1024, 768);
        // The touch area covers the whole screen, so it is switched off until setEnabled() opens
        // the box.
        if (TouchRecord* r = touchRecord()) r->enabled = 0;

        TArray<LevelRecord> levels;
        {
            FS::ReaderFile file("game/data/compress/xml_bin/levels.bin");
            readLevelList(levels, file);
        }
        for (const LevelRecord& level : levels) {
            Sprite* s = new Sprite(loadTexture("game/data/images/" + level.image), false, Matrix4());
            levelPictures_.push_back(s);
            s->batched_ = 1;
            s->batchFlags_ |= 7;
            // y is half the height plus 192, so a picture 200 high gets 292. draw() puts the score
            // 50 further, at 342.
            const float h = s->srcBottom_ - s->srcTop_;
            s->setPosition(Vector3(512.0f, h / 2.0f + 192.0f, 0.0f));
        }
        // Sized for all levels first, so locked levels and those without scores keep an empty text
        // and the index still matches the picture.
        levelTexts_.resize(levels.size());
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const std::int32_t level = static_cast<std::int32_t>(i);
            if (!g_saveGame.isLevelUnlocked(level)) continue;
            const std::vector<float> scores = g_saveGame.getLevelScores(level);
            // The last score in the list is the one shown as the best.
            if (!scores.empty()) levelTexts_[i] = bestText(scores.back());
        }
        font_ = new RasterFont("font_main_wobbloms");
        font_->setAlignment(kAlignCenter);
    } catch (...) {
        // No destructor runs for an object whose constructor throws, so what was built so far is
        // deleted here.
        for (MenuButtonElement* b : buttons_) delete b;
        delete panel_;
        for (Sprite* s : levelPictures_) delete s;
        throw;
    }
}

MenuSelectionBoxElement::~MenuSelectionBoxElement() {
    for (MenuButtonElement* b : buttons_) delete b;
    delete panel_;
    stopOwnVoice(previewSound_);
    for (Sprite* s : levelPictures_) delete s;
    delete font_;
}

int MenuSelectionBoxElement::chosenLevel() const {
    if (!owner_) return -1;
    const std::int32_t n = owner_->nextContext;
    // With 3 pictures, 0 to 2 pass. Any other number gives -1, which tells draw() to leave out the
    // picture and the score.
    return n >= 0 && static_cast<std::size_t>(n) < levelPictures_.size() ? n : -1;
}

void MenuSelectionBoxElement::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (TouchRecord* r = touchRecord()) r->enabled = enabled ? 1 : 0;
    // A fade already running keeps its remaining time; only a finished one starts from the full
    // length.
    if (fadeRemaining_ == 0) fadeRemaining_ = kFadeMs;
    if (!enabled) {
        for (MenuButtonElement* b : buttons_) b->setEnabled(false);
        hiding_ = true;
        shown_ = false;
        stopOwnVoice(previewSound_);
        // Only a stream the box paused plays on; playing one again would restart it.
        if (sf::Music* m = menuMusic())
            if (m->getStatus() == sf::SoundSource::Paused) m->play();
        return;
    }
    shown_ = true;
    hiding_ = false;
    // A locked level still opens the box, but the preview does not start and the menu music plays
    // on.
    if (owner_ && g_saveGame.isLevelUnlocked(owner_->nextContext)) {
        stopOwnVoice(previewSound_);
        previewSound_.playLooped(100.0f);
        if (sf::Music* m = menuMusic())
            if (m->getStatus() == sf::SoundSource::Playing) m->pause();
    }
}

void MenuSelectionBoxElement::onTouchDown(float, float) {
    // A touch during a fade is ignored, so the box cannot be dismissed while it is still opening.
    if (fadeRemaining_ <= 0) setEnabled(false);
}

void MenuSelectionBoxElement::update() {
    advanceTickCounter();
    panel_->update();
    for (MenuButtonElement* b : buttons_) b->update();
    // f falls from 1 to 0. With a quarter of the time left, alpha_ is 0.75 while opening and 0.25
    // while closing.
    const float f = static_cast<float>(fadeRemaining_) / static_cast<float>(kFadeMs);
    if (shown_)
        alpha_ = 1.0f - f;
    else if (hiding_)
        alpha_ = f;
    else
        alpha_ = 1.0f;
    // The countdown comes after this test, so the buttons turn on one tick after it reaches 0, and
    // the call repeats on every tick while the box is open.
    if (shown_ && fadeRemaining_ == 0)
        for (MenuButtonElement* b : buttons_) b->setEnabled(true);
    if (fadeRemaining_ > 0) {
        fadeRemaining_ -= static_cast<std::int32_t>(g_tickLength);
        // Clamped because the tests for a finished fade, above and in setEnabled(), compare with
        // exactly 0.
        if (fadeRemaining_ < 0) fadeRemaining_ = 0;
    }
}

void MenuSelectionBoxElement::draw() {
    // A closed box is still drawn until its fade out has run down.
    if (!shown_ && fadeRemaining_ <= 0) return;
    const int a = alphaByte(alpha_);
    // Opening shrinks the panel from about 1.033 times its size to 1; closing leaves the size
    // alone.
    const float s = shown_ ? 1.0f + (1.0f - alpha_) / 30.0f : 1.0f;
    // Only a static panel can be tinted and zoomed.
    if (Sprite* p = dynamic_cast<Sprite*>(panel_->drawable_)) {
        // The position is copied before the reset and applied after the scale, so the zoom does
        // not move the panel.
        const Vector3 at = p->position_;
        p->setColor(255, 255, 255, a);
        p->resetTransform();
        p->scale(s, s, s);
        p->translate(at.x, at.y, at.z);
    }
    panel_->draw();
    const int n = chosenLevel();
    if (n >= 0) {
        Sprite* picture = levelPictures_[static_cast<std::size_t>(n)];
        const Vector3 at = picture->position_;
        picture->resetTransform();
        picture->setPosition(at);
        picture->setColor(255, 255, 255, a);
        picture->draw();
    }
    setBatchColor(1.0f, 1.0f, 1.0f, alpha_);
    for (MenuButtonElement* b : buttons_) {
        if (b->sprite_ && b->sprite_->drawable_) b->sprite_->drawable_->setColor(255, 255, 255, a);
        b->draw();
    }
    if (n >= 0) {
        const Sprite* picture = levelPictures_[static_cast<std::size_t>(n)];
        font_->draw(512, static_cast<int>(std::trunc(picture->position_.y + 50.0f)), 1024,
                    levelTexts_[static_cast<std::size_t>(n)], 0, nullptr, 0, 71, 1.0f);
    }
    // Puts the batch colour back to opaque white, so the fade does not carry over to whatever is
    // drawn next.
    setBatchColor(1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace qiv
