#pragma once
// Plays one layered keyframe animation file: one Sprite per image of the
// file, a frame counter driven by the wall clock, and at each draw every
// visible layer placed through its keys and its parent layers.
#include <cstdint>
#include <string>
#include <vector>

#include "render/animation_data.h"
#include "render/drawable.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "render/vector3.h"

class AESprite : public Drawable {
public:
    // Acquires the file through the animation cache; the reader's exception
    // propagates when the file is missing or damaged.
    AESprite(const char* fileName, bool batched);
    ~AESprite() override;
    AESprite(const AESprite&) = delete;
    AESprite& operator=(const AESprite&) = delete;

    void update() override;
    void draw() override;
    void setPosition(const Vector3& p) override;

    // Selects a clip and stops; callers set playing_ to start it.
    void setClip(int index);
    // The first image sprite shows the texture instead.
    void replaceTexture(TextureHandle texture);
    // Every image sprite becomes batched with these flags.
    void setRenderFlags(std::uint32_t flags);
    void resetLayerKeys();
    void advanceLayerKey(int layer);
    float layerOpacity(int layer, int key);
    void applyLayerTransform(int layer, int key, Sprite& sprite);
    void render();

    // Frees the cache slot's entry when this is its last holder.
    static void releaseAnimation(int slot, const std::string& fileName);

    // The selected clip, or null when the index is outside the file.
    const AnimClip* currentClip() const;

    Vector3 placement_;
    float scaleX_ = 1.0f;
    float scaleY_ = 1.0f;
    std::uint8_t playing_ = 0;
    int clip_ = 0;
    float frame_ = 0.0f;
    int frameCount_ = 0;
    std::uint8_t forceLoop_ = 0;
    int step_ = 1;
    std::string fileName_;
    std::uint8_t paused_ = 0;
    std::uint8_t batched_ = 0;
    std::uint32_t lastFrameTime_ = 0;
    float frameAlpha_ = 1.0f;
    int cacheSlot_ = -1;
    std::vector<int> layerKeys_;
    std::vector<Sprite*> imageSprites_;
    float globalAlpha_ = 1.0f;
    float extraRotationX_ = 0.0f;
    float extraRotationY_ = 0.0f;

private:
    // Key k of the layer, or its last key when it has fewer; null without keys.
    static const AnimKey* keyAt(const AnimLayer& layer, int k);
    bool layerDrawable(const AnimClip& clip, int layer) const;
};
