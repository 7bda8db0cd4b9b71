/*
 * Checks how AESprite loads, caches, advances and draws keyed animations. tenFrames describes a
 * standard file, install encodes it with two solid images into the test archive, and a test then
 * builds a sprite from its path. Tests write g_nowMs to make time pass and call update; what gets
 * drawn is read back from the vertices queued in the batch. The batch pointer, clock, archive,
 * textures and animation cache are globals, so SetUp must run before a sprite is made and TearDown
 * must release what the next test would otherwise inherit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "data/archive.h"
#include "data/clock_and_input.h"
#include "data/reader.h"
#include "render/ae_sprite.h"
#include "render/animation_cache.h"
#include "render/sprite_batch.h"
#include "render/support/test_archive.h"
#include "render/texture.h"
#include "tools/datakit/animation_writer.h"
#include "tools/datakit/png_writer.h"

namespace {

using datakit::AnimClipSpec;
using datakit::AnimFileSpec;
using datakit::AnimKeySpec;
using datakit::AnimLayerSpec;

const char* const kDir = "game/data/compress/xml_bin/";

std::string path(const std::string& name) { return kDir + name; }

// Ten frames at 10 fps, play once, 200 x 100 composition; two layers, the
// second the parent of the first.
AnimFileSpec tenFrames() {
    AnimFileSpec f;
    f.images = {{"game/data/images/red", 7}, {"game/data/images/blue", 8}};
    AnimClipSpec c;
    c.playOnce = true;
    c.fps = 10;
    c.width = 200;
    c.height = 100;
    // The last argument is the frame of the layer's second key: the read test finds two keys, the
    // second at frame 9 with the same Y of 20.
    AnimLayerSpec child = datakit::stillLayer(0, 16, 16, 10, 20, 9);
    // A parent is an index into the clip's layers, so the child at 0 refers forward to the layer
    // at 1.
    child.parent = 1;
    AnimLayerSpec parent = datakit::stillLayer(1, 32, 32, 50, 40, 9);
    c.layers = {child, parent};
    f.clips.push_back(c);
    // The second clip differs only in looping, so tests can compare both end behaviours on the
    // same layers.
    AnimClipSpec loop = c;
    loop.playOnce = false;
    f.clips.push_back(loop);
    return f;
}

struct AnimFixture : ::testing::Test {
    std::unique_ptr<SpriteBatch> batch = std::make_unique<SpriteBatch>();
    void SetUp() override {
        g_spriteBatch = batch.get();
        g_nowMs = 1;
        install({{"ten.bin", tenFrames()}});
    }
    void TearDown() override {
        // The global is a bare pointer to a batch the fixture owns, so it is cleared before that
        // batch is destroyed.
        g_spriteBatch = nullptr;
        closeArchive();
        releaseAllTextures();  // the table is shared with the other tests of the program
    }
    // Names in files get kDir put in front, while raw takes full archive paths. The two images are
    // added on each call, and an encoded animation replaces a raw entry of the same path.
    void install(const std::vector<std::pair<std::string, AnimFileSpec>>& files,
                 std::map<std::string, std::vector<std::uint8_t>> raw = {}) {
        raw["game/data/images/red.png"] = datakit::encodePng(datakit::solidRgba(16, 16, 255, 0, 0, 255));
        raw["game/data/images/blue.png"] = datakit::encodePng(datakit::solidRgba(32, 32, 0, 0, 255, 255));
        for (const auto& [name, anim] : files) raw[path(name)] = datakit::encodeAnimation(anim);
        rendertest::installArchive(raw);
    }
    int quads() const { return batch->vertexCount() / 4; }
    // The first of a quad's four vertices stands for the whole quad here and in quadAlpha.
    float quadZ(int q) const { return batch->vertex(4 * q).z; }
    int quadAlpha(int q) const { return batch->vertex(4 * q).color.a; }
    // Starts from a new batch so that the counts cover this one draw. The global has to be pointed
    // at the new batch before drawing, because the old one is already destroyed.
    void redraw(AESprite& s) {
        batch = std::make_unique<SpriteBatch>();
        g_spriteBatch = batch.get();
        s.draw();
    }
};

TEST_F(AnimFixture, ReadsEveryFieldOfTheFile) {
    AESprite s(path("ten.bin").c_str(), true);
    // The sprite holds only a slot number; the parsed data lives in the cache under that slot.
    const AnimData* d = animationAt(s.cacheSlot_);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->header, 1u);
    ASSERT_EQ(d->images.size(), 2u);
    EXPECT_EQ(d->images[1].name, "game/data/images/blue");
    EXPECT_EQ(d->images[1].value, 8u);
    ASSERT_EQ(d->clips.size(), 2u);
    const AnimClip& c = d->clips[0];
    EXPECT_TRUE(c.playsOnce());
    EXPECT_FALSE(d->clips[1].playsOnce());
    EXPECT_EQ(c.fps(), 10);
    EXPECT_EQ(c.width(), 200);
    ASSERT_EQ(c.layers.size(), 2u);
    EXPECT_EQ(c.layers[0].parent(), 1);
    EXPECT_EQ(c.layers[0].width(), 16);
    ASSERT_EQ(c.layers[0].keyCount, 2u);
    EXPECT_EQ(c.layers[0].keys[1].frame, 9);
    EXPECT_EQ(c.layers[0].keys[1].positionY, 20.0f);
    EXPECT_EQ(c.layers[0].keys[1].opacity, 100.0f);
    EXPECT_EQ(s.frameCount_, 10);
    EXPECT_EQ(s.imageSprites_.size(), 2u);
    EXPECT_EQ(s.imageSprites_[0]->batched_, 1);
    // Loading does not start playback, which is why the tests set playing_ themselves.
    EXPECT_EQ(s.playing_, 0);
}

TEST_F(AnimFixture, PlayOnceClipAdvancesByTheWallClockAndEnds) {
    AESprite s(path("ten.bin").c_str(), true);
    s.playing_ = 1;
    g_nowMs = 1000;
    s.lastFrameTime_ = 1000;
    std::vector<float> frames;
    // Only more than 100 ms since the last advance moves on, one frame per update.
    for (std::uint32_t t : {1050u, 1100u, 1101u, 1150u, 1202u, 1500u, 1501u}) {
        g_nowMs = t;
        s.update();
        frames.push_back(s.frame_);
    }
    // The clock is compared with the time of the last advance, which becomes the current time.
    // 1101 and 1202 are each 101 ms later and move on; 1500 is 298 ms later but still gives one
    // frame, and the surplus is dropped, so 1501 gives none.
    EXPECT_EQ(frames, (std::vector<float>{0, 0, 1, 1, 2, 3, 3}));
    // Six more steps go from frame 3 to 9. The last frame is still playing and drawn; only the
    // step after it ends the clip.
    for (int i = 0; i < 6; ++i) {
        g_nowMs += 101;
        s.update();
    }
    EXPECT_EQ(s.frame_, 9.0f);
    EXPECT_EQ(s.playing_, 1);
    redraw(s);
    EXPECT_EQ(quads(), 2);
    g_nowMs += 101;
    s.update();
    EXPECT_EQ(s.frame_, 0.0f);
    EXPECT_EQ(s.playing_, 0);
    redraw(s);
    EXPECT_EQ(quads(), 0);  // ended: no longer drawn
}

TEST_F(AnimFixture, LoopsBackwardsAndForwards) {
    AESprite s(path("ten.bin").c_str(), true);
    // The direction is set before setClip, which picks the starting frame from it: 9 when running
    // backwards.
    s.step_ = -1;
    s.setClip(1);
    EXPECT_EQ(s.frame_, 9.0f);
    s.playing_ = 1;
    for (int i = 0; i < 9; ++i) {
        g_nowMs += 101;
        s.update();
    }
    EXPECT_EQ(s.frame_, 0.0f);
    // Nine steps went from 9 to 0; the tenth wraps to 9, and the looping clip keeps playing.
    g_nowMs += 101;
    s.update();
    EXPECT_EQ(s.frame_, 9.0f);
    EXPECT_EQ(s.playing_, 1);

    s.step_ = -1;
    s.setClip(0);
    s.playing_ = 1;
    // Nine steps reach frame 0; the tenth wraps to 9 and clears playing_, the mirror of the
    // forward case that ends on frame 0.
    for (int i = 0; i < 10; ++i) {
        g_nowMs += 101;
        s.update();
    }
    EXPECT_EQ(s.frame_, 9.0f);  // play once: stops on its last frame
    EXPECT_EQ(s.playing_, 0);

    s.step_ = 1;
    s.setClip(0);
    s.forceLoop_ = 1;  // advances while not playing and never stops
    // Ten steps run from 0 through 9 and back to 0. playing_ was 0 after the run above and is 1 at
    // the end without the test setting it.
    for (int i = 0; i < 10; ++i) {
        g_nowMs += 101;
        s.update();
    }
    EXPECT_EQ(s.frame_, 0.0f);
    EXPECT_EQ(s.playing_, 1);
}

TEST_F(AnimFixture, OpacityMultipliesAlongTheParentChainAndTheFirstLayerIsOnTop) {
    AnimFileSpec f = tenFrames();
    for (auto& l : f.clips[0].layers)
        for (auto& k : l.keys) k.opacity = 50;
    install({{"half.bin", f}});
    AESprite s(path("half.bin").c_str(), true);
    // Opacity is in percent, so 50 is a factor of 0.5. The parent gets 0.25 x 255 = 63.75. The
    // child multiplies its own 0.25 by the parent's finished 0.25, so globalAlpha_ counts once per
    // level: 0.0625 x 255 = 15.9.
    s.globalAlpha_ = 0.5f;
    s.playing_ = 1;
    redraw(s);
    ASSERT_EQ(quads(), 2);
    // The last layer is queued first; each next one 2 units further in z.
    EXPECT_EQ(quadAlpha(0), 63);  // parent: trunc(0.5 x 0.5 x 255)
    EXPECT_EQ(quadAlpha(1), 15);  // child: trunc(0.5 x 0.5 x 0.5 x 0.5 x 255)
    EXPECT_FLOAT_EQ(quadZ(1) - quadZ(0), 2.0f + 0.0f);

    // Halves the parent's 63.75 to 31.875. The draw itself puts frameAlpha_ back to 1, so the next
    // redraw returns to 63.
    s.frameAlpha_ = 0.5f;
    redraw(s);
    EXPECT_EQ(quadAlpha(0), 31);  // one draw only
    EXPECT_EQ(s.frameAlpha_, 1.0f);
    redraw(s);
    EXPECT_EQ(quadAlpha(0), 63);
}

TEST_F(AnimFixture, LayersArePlacedThroughTheirParents) {
    AESprite s(path("ten.bin").c_str(), true);
    s.setPosition(Vector3(500, 300, 0));
    s.playing_ = 1;
    redraw(s);
    ASSERT_EQ(quads(), 2);
    // Vertices 0 and 2 are opposite corners, so their mean is the centre of the quad.
    auto centre = [&](int q) {
        return Vector3((batch->vertex(4 * q).x + batch->vertex(4 * q + 2).x) * 0.5f,
                       (batch->vertex(4 * q).y + batch->vertex(4 * q + 2).y) * 0.5f, 0);
    };
    // Parent: top-left at (50, 40) of a 200 x 100 composition centred on the placement.
    EXPECT_FLOAT_EQ(centre(0).x, 500 - 100 + 50 + 16);
    EXPECT_FLOAT_EQ(centre(0).y, 300 - 50 + 40 + 16);
    // Child: its position is relative to the parent's centre.
    EXPECT_FLOAT_EQ(centre(1).x, 500 - 100 + 50 + 16 + 10 - 16 + 8);
    // The subtracted 16 is half the parent's size and the added 8 half the child's, which puts the
    // child's centre at (468, 318) against the parent's (466, 306).
    EXPECT_FLOAT_EQ(centre(1).y, 300 - 50 + 40 + 16 + 20 - 16 + 8);
}

TEST_F(AnimFixture, SpritesOfOneFileShareOneCacheEntry) {
    int slot = -1;
    {
        AESprite a(path("ten.bin").c_str(), true);
        // Held by pointer so that it can be released while the first sprite still uses the entry.
        auto b = std::make_unique<AESprite>(path("ten.bin").c_str(), true);
        slot = a.cacheSlot_;
        EXPECT_EQ(b->cacheSlot_, slot);
        EXPECT_EQ(g_animCache[slot]->refCount, 2u);
        b.reset();
        ASSERT_NE(g_animCache[slot], nullptr);
        EXPECT_EQ(g_animCache[slot]->refCount, 1u);
        // Names compare byte for byte.
        install({{"ten.bin", tenFrames()}, {"TEN.bin", tenFrames()}});
        AESprite c(path("TEN.bin").c_str(), true);
        EXPECT_NE(c.cacheSlot_, slot);
    }
    // The last sprite on the entry left with the scope, so the count reached 0 and the slot was
    // emptied.
    EXPECT_EQ(g_animCache[slot], nullptr);
    AESprite again(path("ten.bin").c_str(), true);
    EXPECT_EQ(again.cacheSlot_, slot);  // the freed slot is taken again
}

TEST_F(AnimFixture, MissingFilesThrowFromTheConstructor) {
    EXPECT_THROW(AESprite(path("missing.bin").c_str(), true), const char*);
    // A constructor that throws must not leave an entry under the failed name. Free slots are null
    // and are skipped.
    for (AnimCacheEntry* e : g_animCache)
        if (e) {
            EXPECT_NE(e->fileName, path("missing.bin"));
        }
}

TEST_F(AnimFixture, BadDataDrawsNothingOrStopsTheRead) {
    AnimFileSpec noClips;
    noClips.images = {{"game/data/images/red", 0}};
    AnimFileSpec emptyClip = tenFrames();
    emptyClip.clips[0].layers.clear();
    AnimFileSpec noKeys = tenFrames();
    noKeys.clips[0].layers[0].keys.clear();
    noKeys.clips[0].layers[1].keys.clear();
    AnimFileSpec cyclic = tenFrames();
    // Layer 0 already has 1 as its parent, so the two now point at each other and neither chain
    // reaches a root.
    cyclic.clips[0].layers[1].parent = 0;
    AnimFileSpec selfParent = tenFrames();
    selfParent.clips[0].layers[1].parent = 1;
    AnimFileSpec farParent = tenFrames();
    // There are only layers 0 and 1, so the child's chain breaks and one quad is left.
    farParent.clips[0].layers[0].parent = 7;
    AnimFileSpec badImage = tenFrames();
    // One index past the two images and one below zero, to cover both ends of the range.
    badImage.clips[0].layers[0].image = 5;
    badImage.clips[0].layers[1].image = -3;
    AnimFileSpec zeroFps = tenFrames();
    zeroFps.clips[0].fps = 0;
    AnimFileSpec childNoKeysParent = tenFrames();
    // A parent without keys hides its child as well, although the child has keys of its own.
    childNoKeysParent.clips[0].layers[1].keys.clear();
    AnimFileSpec moreKeysThanParent = tenFrames();
    // Copies the frame 9 key to the end and moves the middle one to 5, so the child has three keys
    // in frame order against the parent's two.
    moreKeysThanParent.clips[0].layers[0].keys.push_back(moreKeysThanParent.clips[0].layers[0].keys[1]);
    moreKeysThanParent.clips[0].layers[0].keys[1].frame = 5;

    struct Case {
        const char* name;
        const AnimFileSpec* anim;
        int wantQuads;
    };
    const Case cases[] = {
        {"noclips.bin", &noClips, 0},   {"emptyclip.bin", &emptyClip, 0},
        {"nokeys.bin", &noKeys, 0},     {"cyclic.bin", &cyclic, 0},
        {"self.bin", &selfParent, 0},   // the child's chain loops through its parent too
        {"far.bin", &farParent, 1},     {"badimage.bin", &badImage, 0},
        {"zerofps.bin", &zeroFps, 2},   {"orphan.bin", &childNoKeysParent, 0},
        {"morekeys.bin", &moreKeysThanParent, 2},
    };
    std::vector<std::pair<std::string, AnimFileSpec>> files = {{"ten.bin", tenFrames()}};
    for (const Case& c : cases) files.push_back({c.name, *c.anim});
    install(files);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AESprite> made;
        try {
            made = std::make_unique<AESprite>(path(c.name).c_str(), true);
        } catch (const char* e) {
            FAIL() << e;
        }
        AESprite& s = *made;
        s.playing_ = 1;
        // 25 steps pass the end of a ten-frame clip twice. playing_ is set again after each update
        // because a play-once clip clears it, and a stopped sprite draws nothing, which would let
        // the cases expecting 0 quads pass for the wrong reason.
        for (int i = 0; i < 25; ++i) {
            g_nowMs += 101;
            s.update();
            s.playing_ = 1;
        }
        redraw(s);
        EXPECT_EQ(quads(), c.wantQuads) << c.name;
    }
    // Selecting a clip the file does not have.
    AESprite s(path("ten.bin").c_str(), true);
    // The file has clips 0 and 1 only. Both update and draw must cope with the missing clip.
    s.setClip(9);
    s.playing_ = 1;
    g_nowMs += 500;
    s.update();
    redraw(s);
    EXPECT_EQ(quads(), 0);

    // Counts larger than the bytes left stop the read.
    std::vector<std::uint8_t> bytes = datakit::encodeAnimation(tenFrames());
    std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + bytes.size() / 2);
    std::vector<std::uint8_t> huge = bytes;
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    huge[6] = 0xFF;
    install({}, {{path("cut.bin"), cut}, {path("huge.bin"), huge}});
    // Unlike the cases above, which load and then draw less, a file that ends too early must make
    // the constructor throw.
    EXPECT_ANY_THROW(AESprite(path("cut.bin").c_str(), true));
    EXPECT_ANY_THROW(AESprite(path("huge.bin").c_str(), true));
}

}  // namespace
