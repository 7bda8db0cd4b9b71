/*
 * Draws one node of the level tree and plays its unlocking. The constructor reads the save game to
 * choose the node's state: a locked node has just a cover and is disabled, an open one shows its
 * frame, and a freshly unlocked one keeps its cover while the frame waits hidden. In that last
 * case update sways the cover for kUnlockMs, starts a burst of leaves with a sound, fades the
 * cover along with the burst and at last shows the frame. A negative nodeLevel_ means no cover and
 * no lock.
 */
#include "menu/menu_tree_button_element.h"

#include <cmath>

#include "data/clock_and_input.h"
#include "data/save_game.h"
#include "gameplay/tutorial_overlay.h"
#include "menu/entity_menu.h"
#include "menu/menu_context.h"
#include "menu/menu_sprite_element.h"
#include "menu/preview_voice.h"
#include "render/particle_system.h"
#include "render/sound.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace qiv {

namespace {

constexpr float kPi = 3.1415927f;

// One unlock sound for every node.
Sound& unlockSound() {
    static Sound sound;
    return sound;
}

// Changes only the drawable's flag, not the element's own visible_, and accepts a null element.
void setDrawableVisible(MenuSpriteElement* e, bool visible) {
    if (e && e->drawable_) e->drawable_->visible_ = visible ? 1 : 0;
}

}  // namespace

MenuTreeButtonElement::MenuTreeButtonElement(EntityMenu* owner, const MenuTreeButtonRecord& record,
                                             bool requireArming)
    : MenuButtonElement(owner, record.button, requireArming), nodeLevel_(record.nodeLevel) {
    unlockSound().load("game/data/audio/sounds/unlock_level.ogg");
    const bool pulseUnlocked = g_saveGame.isLevelUnlocked(record.pulseLevel);
    try {
        if (nodeLevel_ >= 0) {
            const bool nodeUnlocked = g_saveGame.isLevelUnlocked(nodeLevel_);
            cover_ = new Sprite(loadTexture(record.coverImage), false, Matrix4());
            cover_->batched_ = 1;
            cover_->batchFlags_ |= 7;
            centreCover();
            unlockPending_ = g_saveGame.isUnlockPending(nodeLevel_);
            if (!nodeUnlocked) {
                // A locked node shows only its cover.
                if (sprite_) sprite_->setVisible(false);
                setEnabled(false);
                // Frame and highlight stay null from here on, which is why the other methods test
                // them before use.
                return;
            }
            // An open node keeps its cover loaded but hidden.
            if (!unlockPending_) cover_->visible_ = 0;
        }
        frame_ = new MenuClippedSprite(owner, record.frame);
        // The highlight exists only while the level named by pulseLevel is still locked.
        if (!pulseUnlocked) {
            highlight_ = new MenuClippedSprite(owner, record.highlight);
            if (Sprite* s = dynamic_cast<Sprite*>(highlight_->drawable_)) s->batchFlags_ |= 8;
        }
        if (unlockPending_) {
            setDrawableVisible(frame_, false);
            setDrawableVisible(highlight_, false);
        }
    } catch (...) {
        // highlight_ is built last, so if its creation throws there is nothing of it to free.
        delete cover_;
        delete frame_;
        throw;
    }
}

MenuTreeButtonElement::~MenuTreeButtonElement() {
    delete cover_;
    delete frame_;
    delete highlight_;
}

void MenuTreeButtonElement::centreCover() {
    if (cover_)
        cover_->setPosition(Vector3(static_cast<float>(centerX_), static_cast<float>(centerY_), 0.0f));
}

void MenuTreeButtonElement::showNode() {
    if (cover_) cover_->visible_ = 0;
    setDrawableVisible(frame_, true);
    setDrawableVisible(highlight_, true);
}

// Touches are dropped while the tutorial is showing, so a node cannot be pressed through it.
void MenuTreeButtonElement::onTouchDown(float x, float y) {
    if (isTutorialShowing()) return;
    MenuButtonElement::onTouchDown(x, y);
}

void MenuTreeButtonElement::update() {
    MenuButtonElement::update();
    if (unlockPending_) {
        unlockTimer_ += static_cast<std::int32_t>(g_tickLength);
        if (unlockTimer_ <= kUnlockMs) {
            if (cover_) {
                // Seconds since the sway began. At 0.125 both scales are 1.075; at 0.25 the width
                // is 1.15 and the height 1. The width stays between 1 and 1.15, the height between
                // 0.925 and 1.075.
                const float t = static_cast<float>(unlockTimer_) / 1000.0f;
                const float s = std::sin(2.0f * kPi * t);
                const float c = std::cos(2.0f * kPi * t);
                // Without the reset each scale would multiply the one before. The reset also loses
                // the position, so the cover is centred again afterwards.
                cover_->resetTransform();
                cover_->scale(1.0f + 0.15f * s * s, 1.0f + 0.15f * s * c, t);
                centreCover();
            }
        } else {
            // Cleared only after the full sway, so this class leaves the mark in place if the menu
            // closes earlier.
            g_saveGame.clearUnlockPending(nodeLevel_);
            unlockPending_ = false;
            // The burst belongs to the context's particle pool; leaves_ only points at it, and the
            // destructor does not delete it.
            MenuContext* context = owner_ ? owner_->owner_ : nullptr;
            if (context)
                leaves_ = context->particlePool_.spawn("game/data/particles/leaves.psi",
                                                       "game/data/images/particles/particle_leaves.png",
                                                       static_cast<float>(centerX_),
                                                       static_cast<float>(centerY_), 0.0f);
            // All nodes share the sound, so several unlocking together do not start it again while
            // it plays.
            if (!ownPlayingVoice(unlockSound())) unlockSound().play(false, 100.0f);
        }
    }
    if (cover_ && leaves_) {
        const float lifetime = leaves_->settings_.lifetime;
        // A burst without a lifetime has nothing to fade over: it counts as finished.
        if (leaves_->age_ >= 0.0f && lifetime > 0.0f) {
            // At age 0.5 of a lifetime of 2 this is 0.75, an opacity of 191. A negative age counts
            // as the end of the burst.
            const float a = 1.0f - leaves_->age_ / lifetime;
            cover_->setColor(255, 255, 255, static_cast<int>(std::trunc(a * 255.0f)));
        } else {
            // Dropped at the end so that translate no longer moves the burst.
            leaves_ = nullptr;
            showNode();
        }
    }
    if (frame_) frame_->update();
    if (highlight_) highlight_->update();
}

void MenuTreeButtonElement::draw() {
    MenuButtonElement::draw();
    if (cover_) cover_->draw();
    if (frame_) frame_->draw();
    if (highlight_) {
        Sprite* s = dynamic_cast<Sprite*>(highlight_->drawable_);
        if (s) {
            const float p =
                0.5f + 0.5f * std::sin(static_cast<float>(static_cast<std::uint32_t>(g_gameTime)) / 500.0f);
            // Size runs against opacity: at p 1 the highlight is opaque at normal size, at p 0.5
            // it has opacity 127 at double size, and at p 0 it is invisible at triple size. A
            // cycle takes about 3142 ms.
            const float q = 1.0f - p;
            // Must be a copy, not a reference, because the reset below would wipe the position
            // before it is put back.
            const Vector3 at = s->position_;
            s->setColor(255, 255, 255, static_cast<int>(std::trunc(p * 255.0f)));
            s->resetTransform();
            const float k = 2.0f * q + 1.0f;
            s->scale(k, k, k);
            s->setPosition(at);
        }
        highlight_->draw();
    }
}

void MenuTreeButtonElement::translate(float dx, float dy) {
    // Runs first, because the leaves are then placed at the button's centre as it stands after the
    // move.
    MenuButtonElement::translate(dx, dy);
    if (leaves_)
        leaves_->moveTo(static_cast<float>(centerX_), static_cast<float>(centerY_), 0.0f, true);
    if (cover_) {
        const Vector3& p = cover_->position_;
        cover_->setPosition(Vector3(p.x + dx, p.y + dy, p.z));
    }
    if (frame_) frame_->translate(dx, dy);
    if (highlight_) highlight_->translate(dx, dy);
}

}  // namespace qiv
