// Texture table rules that need no GL context.
#include <gtest/gtest.h>

#include "render/texture.h"

namespace {

TEST(TextureNameTest, HashKeepsCaseAndFoldsOtherBytes) {
    EXPECT_EQ(hashTextureName(""), 0u);
    EXPECT_EQ(hashTextureName("a"), 97u);
    EXPECT_EQ(hashTextureName("ab"), 97u * 33u + 98u);
    EXPECT_EQ(hashTextureName("a/"), 97u * 32u + 95u);
    EXPECT_NE(hashTextureName("Font"), hashTextureName("font"));
    EXPECT_EQ(hashTextureName("a/b"), hashTextureName("a.b"));
    // Bytes above 0x7F are negative as signed chars and fold like punctuation.
    EXPECT_EQ(hashTextureName("\xC3\xA9"), hashTextureName("__"));
}

TEST(TextureHandleTest, CountsCopiesMovesAndResets) {
    TextureEntry a, b;
    {
        TextureHandle h1(&a);
        TextureHandle h2 = h1;
        EXPECT_EQ(a.refCount_, 2);
        TextureHandle h3(&b);
        h2 = h3;
        EXPECT_EQ(a.refCount_, 1);
        EXPECT_EQ(b.refCount_, 2);
        TextureHandle& same = h2;
        h2 = same;  // self-assignment keeps the count
        EXPECT_EQ(b.refCount_, 2);
        TextureHandle h4 = std::move(h3);
        EXPECT_EQ(b.refCount_, 2);
        EXPECT_FALSE(h3);
        h4.reset();
        EXPECT_EQ(b.refCount_, 1);
        EXPECT_EQ(h4.glName(), 0u);
        EXPECT_EQ(h4.textureWidth(), 0);
    }
    EXPECT_EQ(a.refCount_, 0);
    EXPECT_EQ(b.refCount_, 0);
}

TEST(TextureTableTest, StartsWithFreeRows) {
    EXPECT_GE(g_textureTable.size(), 1024u);
    EXPECT_EQ(g_textureTable[0].state_, -1);
    // A free row is never found, whatever its hash.
    EXPECT_FALSE(findTexture(0));
}

}  // namespace
