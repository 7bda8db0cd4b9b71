/*
 * Plays clips of keyframed layers, drawing each layer through the sprite of the image it uses. The
 * constructor takes a counted hold on the shared animation data and builds the sprites, which this
 * object owns; setClip() then selects a clip and leaves it stopped until playing_ is set. update()
 * moves frame_ by step_ as the clock allows. render() brings each drawable layer's key up to that
 * frame, folds in the opacity and transform of its parents and draws it. Layers may share a
 * sprite, so render() sets its transform, colour and source rectangle afresh for each one.
 */
#include "render/ae_sprite.h"

#include <GL/gl.h>

#include <cmath>

#include "data/clock_and_input.h"
#include "render/animation_cache.h"
#include "render/matrix4.h"
#include "render/sprite_batch.h"

AESprite::AESprite(const char* fileName, bool batched) : fileName_(fileName ? fileName : ""), batched_(batched) {
    position_ = Vector3(0, 0, 0);
    renderFlags_ = 0;
    visible_ = 1;
    cacheSlot_ = acquireAnimation(fileName_.c_str());
    resetLayerKeys();
    if (const AnimData* data = animationAt(cacheSlot_)) {
        imageSprites_.reserve(data->images.size());
        // The sprites keep the order of the file's images, because layers find theirs by
        // imageIndex().
        for (const AnimImage& img : data->images) {
            auto* s = new Sprite(loadTexture(img.name), false, Matrix4());
            if (batched_) s->batched_ = 1;
            imageSprites_.push_back(s);
        }
    }
    setClip(0);
    extraRotationX_ = extraRotationY_ = 0.0f;
}

AESprite::~AESprite() {
    releaseAnimation(cacheSlot_, fileName_);
    for (Sprite* s : imageSprites_) delete s;
}

// The name must match as well as the slot, so a slot that now holds another file is left alone.
// The entry is taken by reference to its pointer, which lets the last release clear the slot while
// the indices of other slots stay valid.
void AESprite::releaseAnimation(int slot, const std::string& fileName) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= g_animCache.size()) return;
    AnimCacheEntry*& e = g_animCache[static_cast<std::size_t>(slot)];
    if (!e || e->fileName != fileName) return;
    if (e->refCount > 0) --e->refCount;
    if (e->refCount == 0) {
        delete e;
        e = nullptr;
    }
}

const AnimClip* AESprite::currentClip() const {
    const AnimData* data = animationAt(cacheSlot_);
    if (!data || clip_ < 0 || static_cast<std::uint32_t>(clip_) >= data->clips.size()) return nullptr;
    return &data->clips[static_cast<std::uint32_t>(clip_)];
}

// render() places the clip by placement_, so both copies have to change together.
void AESprite::setPosition(const Vector3& p) {
    position_ = p;
    placement_ = p;
}

void AESprite::setClip(int index) {
    clip_ = index;
    const AnimClip* c = currentClip();
    frameCount_ = c ? c->frameCount() : 0;
    // Backward play starts at the end: ten frames with step_ -1 give frame 9. An empty clip would
    // give -1 here, which the next line turns into 0.
    frame_ = step_ == -1 ? static_cast<float>(frameCount_ - 1) : 0.0f;
    if (frameCount_ <= 0) frame_ = 0.0f;
    resetLayerKeys();
    playing_ = 0;
}

void AESprite::replaceTexture(TextureHandle texture) {
    if (imageSprites_.empty()) return;
    Sprite* s = imageSprites_[0];
    s->texture_ = texture;
    s->srcRight_ = static_cast<float>(texture.textureWidth());
    s->srcBottom_ = static_cast<float>(texture.textureHeight());
    s->dirty_ = 1;
}

// Replaces the flags each sprite had. render() sets and clears kRenderAdditive itself for each
// drawn layer, so that bit does not last when passed in here.
void AESprite::setRenderFlags(std::uint32_t flags) {
    for (Sprite* s : imageSprites_) {
        s->batched_ = 1;
        s->batchFlags_ = flags;
    }
}

// Forward play starts at each layer's first key and any other step at its last, because
// advanceLayerKey() then only walks down. A layer without keys gets 0.
void AESprite::resetLayerKeys() {
    const AnimClip* c = currentClip();
    layerKeys_.assign(c ? c->layers.size() : 0, 0);
    if (!c || step_ >= 1) return;
    for (std::uint32_t i = 0; i < c->layers.size(); ++i)
        layerKeys_[i] = c->layers[i].keyCount > 0 ? static_cast<int>(c->layers[i].keyCount) - 1 : 0;
}

void AESprite::update() {
    if (!(playing_ || forceLoop_) || paused_) return;
    const AnimClip* c = currentClip();
    // A clip without frames or without a frame rate never advances.
    if (!c || frameCount_ <= 0 || c->fps() <= 0) return;
    // Unsigned subtraction gives the right distance even when the millisecond clock has wrapped
    // past zero in between.
    const std::uint32_t elapsed = g_nowMs - lastFrameTime_;
    // At 25 frames a second the gap must exceed 40 ms. One call moves by a single step at most:
    // after 130 ms the clip advances once, and the surplus is dropped because the timer restarts
    // from now.
    if (1000.0f / static_cast<float>(c->fps()) < static_cast<float>(elapsed)) {
        lastFrameTime_ = g_nowMs;
        frame_ += static_cast<float>(step_);
    }
    // forceLoop_ overrides a clip marked to play once. Without it such a clip rewinds at its end
    // and clears playing_, after which render() draws nothing.
    const bool keepPlaying = !(c->playsOnce() && !forceLoop_);
    if (frame_ >= static_cast<float>(frameCount_)) {
        frame_ = 0.0f;
        resetLayerKeys();
        playing_ = keepPlaying ? 1 : 0;
    } else if (frame_ < 0.0f) {
        frame_ = static_cast<float>(frameCount_ - 1);
        resetLayerKeys();
        playing_ = keepPlaying ? 1 : 0;
    }
}

void AESprite::draw() { render(); }

// The clamp matters for parents, which are read with the child's key index: index 5 on a parent
// with three keys reads its key 2.
const AnimKey* AESprite::keyAt(const AnimLayer& layer, int k) {
    if (layer.keyCount == 0) return nullptr;
    if (k < 0) k = 0;
    if (static_cast<std::uint32_t>(k) >= layer.keyCount) k = static_cast<int>(layer.keyCount) - 1;
    return &layer.keys[k];
}

void AESprite::advanceLayerKey(int layer) {
    const AnimClip* c = currentClip();
    if (!c || layer < 0 || static_cast<std::uint32_t>(layer) >= c->layers.size() ||
        static_cast<std::size_t>(layer) >= layerKeys_.size())
        return;
    const AnimLayer& l = c->layers[static_cast<std::uint32_t>(layer)];
    int& k = layerKeys_[static_cast<std::size_t>(layer)];
    if (l.keyCount == 0) {
        k = 0;
        return;
    }
    const int last = static_cast<int>(l.keyCount) - 1;
    if (step_ >= 1) {
        // Searches from the start each time for the last key not later than frame_, which relies
        // on keys sorted by frame. With keys at 0, 10 and 20, frame 14 gives key 1.
        k = 0;
        while (k < last && static_cast<float>(l.keys[k + 1].frame) <= frame_) ++k;
    } else {
        // Backward play drops at most one key per call, so it depends on being called as the
        // frames pass. From the key at 20, frame 14 steps down to the one at 10.
        if (k > last) k = last;
        if (k > 0 && frame_ < static_cast<float>(l.keys[k].frame)) --k;
    }
}

// Multiplies the opacities from the layer up to its root: 50 under a parent of 80 gives 0.4 when
// globalAlpha_ is 1. globalAlpha_ enters once for each layer of the chain. A missing key or a bad
// index gives 0, which makes render() skip the layer.
float AESprite::layerOpacity(int layer, int key) {
    const AnimClip* c = currentClip();
    float result = 1.0f;
    // The chain was checked when the file was read; the bound is a second guard.
    for (std::uint32_t steps = 0; c && steps <= c->layers.size(); ++steps) {
        if (layer < 0 || static_cast<std::uint32_t>(layer) >= c->layers.size()) return 0.0f;
        const AnimLayer& l = c->layers[static_cast<std::uint32_t>(layer)];
        const AnimKey* k = keyAt(l, key);
        if (!k) return 0.0f;
        result *= k->opacity / 100.0f * globalAlpha_;
        if (l.parent() == -1) return result;
        layer = l.parent();
    }
    return 0.0f;
}

// Walks from the layer to its root and adds each level's offset, scale, rotation and position in
// that order. It builds on whatever transform the sprite has, so render() resets it first.
void AESprite::applyLayerTransform(int layer, int key, Sprite& sprite) {
    const AnimClip* c = currentClip();
    for (std::uint32_t steps = 0; c && steps <= c->layers.size(); ++steps) {
        if (layer < 0 || static_cast<std::uint32_t>(layer) >= c->layers.size()) return;
        const AnimLayer& l = c->layers[static_cast<std::uint32_t>(layer)];
        const AnimKey* k = keyAt(l, key);
        if (!k) return;
        const float w = l.width();
        const float h = l.height();
        const float kx = std::trunc(k->imageX);
        const float ky = std::trunc(k->imageY);
        // A fixed image offset other than -1 replaces the key's, and the layer shifts by the
        // difference: fixed 40 against a key at 32 moves it by 8. render() derives the source
        // rectangle by the same rule, so the two must change together.
        const float ex = l.fixedImageX() != -1 ? static_cast<float>(l.fixedImageX()) : kx;
        const float ey = l.fixedImageY() != -1 ? static_cast<float>(l.fixedImageY()) : ky;
        sprite.translate((ex - kx) + w * 0.5f, (ey - ky) + h * 0.5f, 0.0f);
        if (k->scaleX != 100.0f || k->scaleY != 100.0f) sprite.scale(k->scaleX / 100.0f, k->scaleY / 100.0f, 1.0f);
        if (k->rotation != 0.0f) sprite.rotateZ(-k->rotation);
        if (l.parent() != -1) {
            const AnimLayer* p = static_cast<std::uint32_t>(l.parent()) < c->layers.size()
                                     ? &c->layers[static_cast<std::uint32_t>(l.parent())]
                                     : nullptr;
            if (!p) return;
            // A child's position counts from its parent's corner, hence the half size taken off:
            // position 50, 50 in a parent of 200 by 100 becomes -50, 0. The next pass then applies
            // the parent's own values.
            sprite.translate(k->positionX - p->width() * 0.5f, k->positionY - p->height() * 0.5f,
                             k->positionZ * 100.0f + sprite.transform_.m[11]);
            layer = l.parent();
        } else {
            sprite.translate(k->positionX, k->positionY, k->positionZ * -100.0f);
            return;
        }
    }
}

bool AESprite::layerDrawable(const AnimClip& clip, int layer) const {
    const AnimLayer& l = clip.layers[static_cast<std::uint32_t>(layer)];
    // parentChainValid has to be tested before the loop below, which follows parent indices
    // without a bounds check.
    if (l.imageIndex() == -1 || l.keyCount == 0 || !l.parentChainValid) return false;
    if (l.imageIndex() < 0 || static_cast<std::size_t>(l.imageIndex()) >= imageSprites_.size()) return false;
    // Every layer of the chain needs a key to be read at.
    for (int p = l.parent(); p != -1; p = clip.layers[static_cast<std::uint32_t>(p)].parent())
        if (clip.layers[static_cast<std::uint32_t>(p)].keyCount == 0) return false;
    return true;
}

void AESprite::render() {
    // A stopped clip is not drawn at all. To hold a frame on screen, set paused_ and leave
    // playing_ on, as paused_ only stops update().
    if (!playing_ || !visible_) return;
    const AnimClip* c = currentClip();
    if (!c) return;
    // clip_ can be changed without setClip(), and the loop below indexes the keys by layer, so
    // their number must match.
    if (layerKeys_.size() != c->layers.size()) resetLayerKeys();
    float zo = 0.0f;
    // Runs from the last layer to the first, so layer 0 is drawn last. Each layer drawn raises zo
    // by 2, giving 0, 2, 4 for three; skipped layers use up no step.
    for (int i = static_cast<int>(c->layers.size()) - 1; i >= 0; --i) {
        if (!layerDrawable(*c, i)) continue;
        const AnimLayer& l = c->layers[static_cast<std::uint32_t>(i)];
        advanceLayerKey(i);
        const int k = layerKeys_[static_cast<std::size_t>(i)];
        const AnimKey& key = l.keys[k];
        const float opacity = layerOpacity(i, k);
        // Written as a negated comparison so that an opacity that is not a number is skipped too.
        if (key.opacity <= 0.0f || !(opacity * 255.0f > 0.0f)) continue;
        Sprite* s = imageSprites_[static_cast<std::size_t>(l.imageIndex())];
        if (!s) continue;

        s->resetTransform();
        applyLayerTransform(i, k, *s);

        Matrix4 a;
        // Moves the clip back by half its size so that placement_ marks its centre: a clip 800
        // wide shifts by -400 at scale 1.
        a.m[3] = -static_cast<float>(c->width() / 2) * scaleX_;
        a.m[7] = -static_cast<float>(c->height() / 2) * scaleY_;
        if (scaleX_ != 1.0f || scaleY_ != 1.0f) scaleMatrix(a, Vector3(scaleX_, scaleY_, 1.0f));
        translateMatrix(a, Vector3(placement_.x, placement_.y, placement_.z + zo));
        zo += 2.0f;
        Matrix4 placed;
        matrixProduct(s->transform_, a, placed);
        s->transform_ = placed;
        s->dirty_ = 1;

        s->setColor(255, 255, 255, static_cast<int>(frameAlpha_ * opacity * 255.0f));
        // Additive blending is set both in the GL state and in the sprite's flags. Both are undone
        // after the draw, or the next layer using this image would inherit them.
        if (l.additive()) {
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            s->batchFlags_ |= kRenderAdditive;
        }
        if (extraRotationX_ != 0.0f) s->rotateX(extraRotationX_);
        if (extraRotationY_ != 0.0f) s->rotateY(extraRotationY_);

        const float kx = std::trunc(key.imageX);
        const float ky = std::trunc(key.imageY);
        const float ex = l.fixedImageX() != -1 ? static_cast<float>(l.fixedImageX()) : kx;
        const float ey = l.fixedImageY() != -1 ? static_cast<float>(l.fixedImageY()) : ky;
        s->srcLeft_ = ex;
        s->srcRight_ = ex + static_cast<float>(l.width());
        s->srcTop_ = ey;
        s->srcBottom_ = ey + static_cast<float>(l.height());
        s->dirty_ = 1;

        s->drawAt(offset_.x, offset_.y, offset_.z);

        s->setColor(255, 255, 255, 255);
        // Every drawn layer leaves the ordinary blend behind, additive or not.
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        s->batchFlags_ &= ~static_cast<std::uint32_t>(kRenderAdditive);
    }
    // frameAlpha_ holds for one rendered frame, so a caller that wants a lasting fade must set it
    // before every draw. The early returns above leave it untouched.
    frameAlpha_ = 1.0f;
}
