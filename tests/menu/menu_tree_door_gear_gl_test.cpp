/*
 * Covers tree nodes that depend on unlocked levels, doors that swing open before their commands
 * run and gears that turn as the menu scrolls. Two fixtures build a menu from records, register a
 * counting functor and drive the elements with touches, ticks and frames. A node picks its parts
 * from g_saveGame while it is built, so the save has to be filled before build(). The expected
 * tick counts rest on 4 ms per tick.
 */
#include <gtest/gtest.h>

#include <limits>

#include "data/save_game.h"
#include "engine/touch_registry.h"
#include "menu/menu_context.h"
#include "menu/menu_door_element.h"
#include "menu/menu_gear_element.h"
#include "menu/menu_sprite_element.h"
#include "menu/menu_tree_button_element.h"
#include "menu/support/element_fixture.h"
#include "render/model.h"
#include "render/particle_system.h"
#include "render/sprite.h"
#include "tools/datakit/psi_writer.h"

namespace {

using datakit::menuCommand;
using menutest::texture;

// nodeLevel is the level that opens the node, or -1 for a node that needs none; the highlight is
// there only while pulseLevel is locked.
datakit::MenuTreeButton node(int nodeLevel, int pulseLevel) {
    datakit::MenuTreeButton t;
    t.button.picture.image = texture(64, 32);
    t.button.picture.x = 300;
    t.button.picture.y = 200;
    t.button.picture.width = 64;
    t.button.picture.height = 32;
    t.button.layer = 3;
    t.button.commands = {menuCommand("Pick")};
    t.nodeLevel = nodeLevel;
    t.pulseLevel = pulseLevel;
    t.coverImage = texture(40, 40);
    t.frame.clipRight = 64;
    t.frame.clipBottom = 32;
    t.frame.sprite.image = texture(64, 32);
    t.highlight = t.frame;
    return t;
}

// A missing element or drawable counts as not shown, so false does not prove that the part exists.
bool shown(qiv::MenuSpriteElement* e) { return e && e->drawable_ && e->drawable_->visible_; }

// context is declared before menu, which is given its address; members are destroyed in reverse
// order, so the menu goes first.
struct TreeTest : menutest::ElementTest {
    qiv::MenuContext context{"t"};
    std::unique_ptr<qiv::EntityMenu> menu;
    int picks = 0;

    qiv::MenuTreeButtonElement* build(const std::vector<datakit::MenuTreeButton>& nodes, float lifetime = 0.2f) {
        datakit::MenuFile m;
        m.treeButtons = nodes;
        datakit::PsiFile leaves;
        leaves.settings.lifetime = lifetime;
        leaves.settings.emission = 50;
        menu = load(m, {{"game/data/particles/leaves.psi", datakit::encodePsi(leaves)}}, &context);
        add(*menu, "Pick", [this](qiv::MenuElement*, std::int32_t) { return ++picks; });
        return dynamic_cast<qiv::MenuTreeButtonElement*>(menu->elements_.at(0));
    }
    // Ticks of the menu and of the screen's particles.
    void run(int n) {
        for (int i = 0; i < n; ++i) {
            ticks(*menu, 1);
            // 0.004 s equals one menu tick, which keeps the burst in step with the node's timers.
            context.particlePool_.update(0.004f);
        }
    }
    void click(float x, float y) {
        touchPress(x, y);
        touchRelease(x, y);
        run(1);
        for (int i = 0; i < 5; ++i) frame(*menu);
        run(1);
    }
};

TEST_F(TreeTest, ALockedNodeShowsItsCoverTakesNoClickAndStillUpdatesDrawsAndScrolls) {
    // Level 1 is locked, so the node has a cover but no frame_ or highlight_; updating, drawing
    // and moving must cope with those being null.
    qiv::MenuTreeButtonElement* t = build({node(1, 1)});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->frame_, nullptr);
    EXPECT_EQ(t->highlight_, nullptr);
    ASSERT_NE(t->cover_, nullptr);
    EXPECT_TRUE(t->cover_->visible_);
    EXPECT_FALSE(shown(t->sprite_));
    click(300, 200);
    EXPECT_EQ(picks, 0);
    frame(*menu);
    menu->translate(10, 20);
    EXPECT_FLOAT_EQ(t->cover_->position_.x, 310.0f);
    EXPECT_FLOAT_EQ(t->cover_->position_.y, 220.0f);
}

TEST_F(TreeTest, NodesWithoutLevelOrWithAnUnlockedPulseLevel) {
    g_saveGame.unlockedLevels_ = {{0, 0}};
    qiv::MenuTreeButtonElement* t = build({node(-1, 0)});
    EXPECT_EQ(t->cover_, nullptr);
    EXPECT_EQ(t->highlight_, nullptr) << "the pulse level is unlocked";
    ASSERT_NE(t->frame_, nullptr);
    run(3);
    frame(*menu);
    menu->translate(5, 5);
    click(305, 205);
    EXPECT_EQ(picks, 1);
}

TEST_F(TreeTest, HighlightOnlyWhileThePulseLevelIsLocked) {
    g_saveGame.unlockedLevels_ = {{0, 0}};
    qiv::MenuTreeButtonElement* t = build({node(0, 1)});
    ASSERT_NE(t->highlight_, nullptr);
    EXPECT_FALSE(t->cover_->visible_) << "an unlocked node without a pending unlock shows itself at once";
    EXPECT_TRUE(shown(t->frame_));
    EXPECT_TRUE(shown(t->highlight_));
    frame(*menu);
}

TEST_F(TreeTest, AnAnimatedHighlightPulsesWithoutSpriteOperations) {
    g_saveGame.unlockedLevels_ = {{0, 0}};
    datakit::MenuTreeButton n = node(0, 1);
    n.highlight.sprite.image = menutest::kStillAnimation;
    n.highlight.sprite.kind = 1;
    qiv::MenuTreeButtonElement* t = build({n});
    ASSERT_NE(t->highlight_, nullptr);
    for (int i = 0; i < 3; ++i) {
        run(10);
        frame(*menu);
    }
    menu->translate(4, 4);
}

TEST_F(TreeTest, APendingUnlockWobblesThenBurstsAndIsClearedForTheNextVisit) {
    g_saveGame.unlockedLevels_ = {{0, 0}};
    g_saveGame.pendingUnlocks_ = {{0, 0}};
    qiv::MenuTreeButtonElement* t = build({node(0, 1)});
    EXPECT_TRUE(t->unlockPending_);
    EXPECT_TRUE(t->cover_->visible_);
    EXPECT_FALSE(shown(t->frame_));
    // 500 ticks are exactly 2000 ms and the cover still wobbles; the 501st starts the burst and
    // clears the mark in the save.
    run(500);
    EXPECT_TRUE(t->unlockPending_) << "2000 ms of wobble";
    EXPECT_EQ(t->leaves_, nullptr);
    run(1);
    EXPECT_FALSE(t->unlockPending_);
    EXPECT_FALSE(g_saveGame.isUnlockPending(0));
    ASSERT_NE(t->leaves_, nullptr);
    // 40 ms into a burst of 200 ms the cover is partly faded; the 400 ms after that outlast the
    // burst, and the frame takes over.
    run(10);
    EXPECT_LT(t->cover_->color_[3], 255) << "the cover fades with the burst";
    run(100);
    EXPECT_EQ(t->leaves_, nullptr);
    EXPECT_FALSE(t->cover_->visible_);
    EXPECT_TRUE(shown(t->frame_));
    // Cleared first, since the assignment in build() would destroy the old menu only after the new
    // one had loaded.
    menu = nullptr;
    t = build({node(0, 1)});
    EXPECT_FALSE(t->unlockPending_);
    EXPECT_FALSE(t->cover_->visible_);
}

TEST_F(TreeTest, ABurstWithoutLifetimeCountsAsFinished) {
    g_saveGame.unlockedLevels_ = {{0, 0}};
    g_saveGame.pendingUnlocks_ = {{0, 0}};
    qiv::MenuTreeButtonElement* t = build({node(0, 1)}, 0.0f);
    // Tick 501 starts the burst, and tick 502 must find a lifetime of 0 already over, or the frame
    // would stay hidden.
    run(502);
    EXPECT_EQ(t->leaves_, nullptr);
    EXPECT_TRUE(shown(t->frame_));
}

// Door and gear use the same model file and so draw equally many vertices, which the glow test
// relies on.
struct DoorGearTest : menutest::ElementTest {
    std::unique_ptr<qiv::EntityMenu> menu;
    int opens = 0;
    void build() {
        datakit::MenuFile m;
        datakit::MenuDoor d;
        d.modelX = 500;
        d.modelY = 300;
        d.modelFile = "model.bin";
        d.button = datakit::MenuButton{};
        d.button.touchX = 450;
        d.button.touchY = 250;
        d.button.touchWidth = 100;
        d.button.touchHeight = 100;
        d.button.layer = 2;
        d.button.commands = {menuCommand("Open")};
        m.doors = {d};
        datakit::MenuGear g;
        g.modelX = 100;
        g.modelY = 100;
        g.modelFile = "model.bin";
        m.gears = {g};
        menu = load(m);
        add(*menu, "Open", [this](qiv::MenuElement*, std::int32_t) { return ++opens; });
    }
    // The gear is element 0 although build() fills in the door first: the loader's order of kinds
    // decides.
    qiv::MenuGearElement* gear() { return dynamic_cast<qiv::MenuGearElement*>(menu->elements_.at(0)); }
    qiv::MenuDoorElement* door() { return dynamic_cast<qiv::MenuDoorElement*>(menu->elements_.at(1)); }
};

TEST_F(DoorGearTest, ADoorRunsItsCommandsOnceItHasSwungOpen) {
    build();
    qiv::MenuDoorElement* d = door();
    ASSERT_NE(d, nullptr);
    ticks(*menu, 30);  // doors must be armed first
    // The touch starts the timer and records the opened door in the save; the commands wait for
    // the swing.
    touchPress(500, 300);
    EXPECT_EQ(d->openTimer_, 0);
    EXPECT_EQ(g_saveGame.doorOpened_, 1);
    touchRelease(500, 300);
    for (int i = 0; i < 10; ++i) frame(*menu);
    // 299 ticks make 1196 ms, just too short; three more reach 1208 ms.
    ticks(*menu, 299);
    EXPECT_EQ(opens, 0);
    ticks(*menu, 3);
    EXPECT_EQ(opens, 1) << "about 1.2 s after the touch";
    frame(*menu);
    d->openTimer_ = std::numeric_limits<std::int32_t>::max() - 1;
    ticks(*menu, 2);
    EXPECT_EQ(d->openTimer_, std::numeric_limits<std::int32_t>::max()) << "the timer saturates";
}

TEST_F(DoorGearTest, GlowOnlyUntilTheFirstDoorIsOpened) {
    build();
    int before = g_spriteBatch->vertexCount();
    frame(*menu);
    const int withGlow = g_spriteBatch->vertexCount() - before;
    g_saveGame.doorOpened_ = 1;
    before = g_spriteBatch->vertexCount();
    frame(*menu);
    const int without = g_spriteBatch->vertexCount() - before;
    // With v vertices per model the frames draw 3v and 2v, and 2 * 3v = 3 * 2v; without this
    // check, two empty frames would pass too.
    EXPECT_GT(without, 0);
    EXPECT_EQ(2 * withGlow, 3 * without) << "door and gear, then the door again as its glow";
}

TEST_F(DoorGearTest, AGearTurnsWithVerticalScrollingAndClicksByItsSpeed) {
    build();
    qiv::MenuGearElement* g = gear();
    ticks(*menu, 251);  // the first 1000 ms are quiet
    // translate() takes the total offset, so this is a step of 30 and the next two are steps of 1.
    // The gear turns by a third of the step, against its sign: -10.
    menu->translate(30, 30);
    EXPECT_FLOAT_EQ(g->angle_, -10.0f);
    EXPECT_EQ(g->soundCooldown_, 100) << "fast: every 100 ms";
    menu->translate(30, 31);
    EXPECT_EQ(g->soundCooldown_, 100) << "cooling down";
    // 26 ticks are 104 ms, enough to outlast the pause of 100, so the small step clicks again and
    // sets the longer 190.
    ticks(*menu, 26);
    menu->translate(30, 32);
    EXPECT_EQ(g->soundCooldown_, 190) << "slow: towards 200 ms";
    EXPECT_FLOAT_EQ(g->model_->transform().m[3], 100.0f) << "the gear stays in place";
    // Ticks go on lowering the cooldown while the gear rests, so it has to stop at the minimum
    // instead of overflowing.
    g->soundCooldown_ = std::numeric_limits<std::int32_t>::min() + 1;
    ticks(*menu, 2);
    EXPECT_EQ(g->soundCooldown_, std::numeric_limits<std::int32_t>::min());
}

}  // namespace
