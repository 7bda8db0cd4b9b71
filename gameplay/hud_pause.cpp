/*
 * Toggles the pause of the current context on a touch and draws its sprite only while that touch
 * is enabled. A press outside a pause first hands a play screen its menu, then pauses; a press
 * during one resumes and stops the manager's music. The switch itself waits for any transition to
 * end, and without a context manager a press only records its point.
 */
#include "gameplay/hud_pause.h"

#include <SFML/Audio/Music.hpp>

#include "data/clock_and_input.h"
#include "engine/context.h"
#include "engine/context_manager.h"

namespace qiv {

// Takes ownership of the sprite, which may be null: place and draw both test for it.
hudPause::hudPause(Sprite* sprite) : sprite_(sprite) { setTouchEnabled(0); }

void hudPause::place(int x, int y, int width, int height, int spriteX, int spriteY) {
    setTouchArea(x, y, width, height);
    touchPoint_[0] = homePosition_[0] = spriteX;
    touchPoint_[1] = homePosition_[1] = spriteY;
    if (sprite_) {
        sprite_->resetTransform();
        sprite_->setPosition(Vector3(static_cast<float>(spriteX), static_cast<float>(spriteY), 0.0f));
    }
}

void hudPause::touchBegan(float x, float y) {
    ITouchable::touchBegan(x, y);
    pressed_ = 1;
    previousTouchPoint_[0] = touchPoint_[0];
    previousTouchPoint_[1] = touchPoint_[1];
    touchPoint_[0] = static_cast<int>(x);
    touchPoint_[1] = static_cast<int>(y);

    ContextManager* m = g_contextManager;
    if (!m) return;
    if (!m->paused_) {
        if (m->current_ && m->current_->drawKind_ == kDrawPlayScreen)
            m->current_->setPendingMenu("in_game_menu", false);
        if (!m->inTransition_ && !m->paused_ && m->current_) {
            // The flag changes before pause() runs, so the context already sees the new state;
            // resume() below follows the same order.
            m->paused_ = 1;
            m->current_->pause();
        }
    } else {
        if (!m->inTransition_ && m->current_) {
            m->paused_ = 0;
            m->current_->resume();
        }
        if (m->music_) m->music_->stop();
    }
}

void hudPause::touchEnded(float x, float y) {
    ITouchable::touchEnded(x, y);
    pressed_ = 0;
    previousTouchPoint_[0] = touchPoint_[0];
    previousTouchPoint_[1] = touchPoint_[1];
    touchPoint_[0] = static_cast<int>(x);
    touchPoint_[1] = static_cast<int>(y);
}

void hudPause::draw() {
    if (sprite_ && touchEnabled()) sprite_->draw();
}

}  // namespace qiv
