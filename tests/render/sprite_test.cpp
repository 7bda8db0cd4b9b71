/*
 * Checks a sprite's geometry, colour, transform, glide and texture counting by reading its fields
 * and the vertices it leaves in a batch. With batched_ set, draw() puts four vertices into the
 * batch behind g_spriteBatch, so no GL context is needed. Changes mark the sprite dirty, and
 * drawing a dirty sprite rebuilds its cached vertices and clears the mark. View matrix, tick
 * length and batch pointer are shared globals, which the fixture sets before each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "data/clock_and_input.h"
#include "render/sprite.h"
#include "render/sprite_batch.h"

namespace {

struct SpriteFixture : ::testing::Test {
    TextureEntry entry;
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    void SetUp() override {
        // The image is smaller than its padded texture, so a test can tell which of the two sizes
        // the sprite used.
        entry.imageWidth_ = 100;
        entry.imageHeight_ = 50;
        entry.textureWidth_ = 128;
        entry.textureHeight_ = 64;
        entry.glTexture_ = 9;
        entry.state_ = 0;
        g_spriteBatch = batch.get();
        g_viewMatrix.setIdentity();
        // Each update() takes 4 off a running glide; the counts in the glide test depend on this
        // value.
        g_tickLength = 4;
    }
    void TearDown() override { g_spriteBatch = nullptr; }
};

TEST_F(SpriteFixture, DefaultsCoverTheWholeTexture) {
    Sprite s(TextureHandle(&entry), false, translation(Vector3(512, 384, 0)));
    // The temporary handle is gone by now, so the one count left is the sprite's own.
    EXPECT_EQ(entry.refCount_, 1);
    EXPECT_EQ(s.srcLeft_, 0.0f);
    EXPECT_EQ(s.srcTop_, 0.0f);
    EXPECT_EQ(s.srcRight_, 128.0f);
    EXPECT_EQ(s.srcBottom_, 64.0f);
    EXPECT_EQ(s.visible_, 1);
    EXPECT_EQ(s.dirty_, 1);
    EXPECT_EQ(s.position_.x, 0.0f);  // not derived from the transform
    s.batched_ = 1;
    s.draw();
    ASSERT_EQ(batch->vertexCount(), 4);
    // Vertex 0 is (left, bottom) of the source: bottom-left on a y-down screen.
    EXPECT_EQ(batch->vertex(0).x, 448.0f);
    EXPECT_EQ(batch->vertex(0).y, 416.0f);
    EXPECT_EQ(batch->vertex(0).v, 16383);
    // The quad is centred on the translation: 128 wide around 512 gives x 448 to 576, and 64 high
    // around 384 gives y 352 to 416.
    EXPECT_EQ(batch->vertex(2).x, 576.0f);
    EXPECT_EQ(batch->vertex(2).y, 352.0f);
    EXPECT_EQ(batch->vertex(2).u, 16383);
    EXPECT_EQ(batch->vertex(2).v, 0);
    EXPECT_EQ(s.dirty_, 0);
}

TEST_F(SpriteFixture, HandleCountsFollowTheSpriteAndItsTexture) {
    // Declared outside the inner block because the sprite's handle still touches this entry when
    // the sprite is destroyed.
    TextureEntry other;
    other.textureWidth_ = 32;
    other.textureHeight_ = 16;
    {
        Sprite s{TextureHandle(&entry)};
        s.srcLeft_ = 4;
        s.srcTop_ = 2;
        s.setTexture(TextureHandle(&other));
        EXPECT_EQ(entry.refCount_, 0);
        EXPECT_EQ(other.refCount_, 1);
        // A new texture resets only the right and bottom edges, to its own size. The left and top
        // edges set earlier are kept, so the source is now 4..32 by 2..16.
        EXPECT_EQ(s.srcRight_, 32.0f);
        EXPECT_EQ(s.srcBottom_, 16.0f);
        EXPECT_EQ(s.srcLeft_, 4.0f);
        EXPECT_EQ(s.srcTop_, 2.0f);
    }
    EXPECT_EQ(other.refCount_, 0);
}

TEST_F(SpriteFixture, SetColorClampsBothWays) {
    Sprite s{TextureHandle(&entry)};
    // A new sprite starts dirty, so the mark is cleared by hand to show that setColor sets it.
    s.dirty_ = 0;
    s.setColor(300, 0, 0, 128);
    EXPECT_EQ(s.color_[0], 255);
    EXPECT_EQ(s.color_[3], 128);
    EXPECT_EQ(s.dirty_, 1);
    s.setColor(-5, 10, 256, -1);
    EXPECT_EQ(s.color_[0], 0);
    EXPECT_EQ(s.color_[1], 10);
    EXPECT_EQ(s.color_[2], 255);
    EXPECT_EQ(s.color_[3], 0);  // negative alpha is transparent
}

TEST_F(SpriteFixture, TransformOperations) {
    Sprite s{TextureHandle(&entry)};
    s.dirty_ = 0;
    // A zero move or turn is a no-op and must not cost a rebuild of the vertices.
    s.translate(0, 0, 0);
    EXPECT_EQ(s.dirty_, 0);
    s.rotateZ(0);
    EXPECT_EQ(s.dirty_, 0);
    s.translate(10, 0, 0);
    EXPECT_EQ(s.dirty_, 1);
    EXPECT_EQ(s.position_.x, 10.0f);
    // rotateZ(90) turns by -90 degrees: the translation (10, 0) goes to (0, -10)
    // and the local x axis onto -y.
    s.rotateZ(90);
    EXPECT_NEAR(s.transform_.m[3], 0.0f, 1e-5f);
    EXPECT_NEAR(s.transform_.m[7], -10.0f, 1e-5f);
    EXPECT_NEAR(s.transform_.m[4], -1.0f, 1e-5f);
    s.scale(2, 3, 1);
    // Scaling also multiplies the translation already in the matrix: -10 x 3 = -30.
    EXPECT_NEAR(s.transform_.m[7], -30.0f, 1e-4f);
    s.setPosition(Vector3(1, 2, 3));
    // setPosition replaces the accumulated translation instead of adding to it, and keeps
    // position_ in step.
    EXPECT_EQ(s.transform_.m[3], 1.0f);
    EXPECT_EQ(s.transform_.m[11], 3.0f);
    EXPECT_EQ(s.position_.y, 2.0f);
    s.resetTransform();
    EXPECT_EQ(s.transform_.m[3], 0.0f);
}

TEST_F(SpriteFixture, GlideMovesOnTheInnerTicksOnly) {
    // Counts the moves by overriding setPosition, which works because update() moves the sprite
    // through that virtual call.
    struct Recording : Sprite {
        using Sprite::Sprite;
        int moves = 0;
        void setPosition(const Vector3& p) override {
            ++moves;
            Sprite::setPosition(p);
        }
    } s{TextureHandle(&entry)};
    // With 100 to go and 4 per tick, the first update only counts down to 96. The next 24 run with
    // 96, 92, ... 4 remaining and place the sprite at 4, 8, ... 96.
    s.glideTo(Vector3(100, 0, 0), 100);
    s.update();  // t = 1: no move
    EXPECT_EQ(s.moves, 0);
    EXPECT_EQ(s.tweenRemaining_, 96u);
    for (int i = 0; i < 24; ++i) s.update();  // remaining 96 .. 4
    EXPECT_EQ(s.moves, 24);
    EXPECT_NEAR(s.position_.x, 96.0f, 1e-3f);  // stops just short of the target
    s.update();  // remaining 0: no move, then wraps
    EXPECT_EQ(s.moves, 24);
    // The remaining time is unsigned and has wrapped to a huge value; this update must not take it
    // for a running glide.
    s.update();
    EXPECT_EQ(s.moves, 24);
    // No glide running: nothing moves at all.
    Recording idle{TextureHandle(&entry)};
    idle.update();
    EXPECT_EQ(idle.moves, 0);
}

TEST_F(SpriteFixture, InvisibleOrTexturelessSpritesQueueNothing) {
    Sprite s{TextureHandle(&entry)};
    s.batched_ = 1;
    s.visible_ = 0;
    s.draw();
    // A default-constructed sprite has no texture, and its draw() must return without queuing
    // anything.
    Sprite bare;
    bare.batched_ = 1;
    bare.draw();
    EXPECT_EQ(batch->vertexCount(), 0);
}

TEST_F(SpriteFixture, OffsetAndViewMatrixEnterOnlyWhenRebuilt) {
    g_viewMatrix = translation(Vector3(5, 0, 0));
    Sprite s(TextureHandle(&entry), true, translation(Vector3(100, 100, 0)));
    s.batched_ = 1;
    // A source of 2 x 2 makes the half width 1, which keeps the expected positions easy to follow.
    s.srcRight_ = 2;
    s.srcBottom_ = 2;
    s.drawAt(10, 0, 0);
    EXPECT_EQ(batch->vertex(0).x, 114.0f);  // 100 + 5 + 10 - 1
    EXPECT_EQ(s.transform_.m[3], 100.0f);   // the transform is put back
    s.drawAt(50, 0, 0);
    // Vertex 4 starts the second quad. Nothing marked the sprite dirty after the first draw, so
    // the offset of 50 is ignored and x stays 114 rather than becoming 154.
    EXPECT_EQ(batch->vertex(4).x, 114.0f);  // cached vertices reused
    g_viewMatrix.setIdentity();
}

}  // namespace
